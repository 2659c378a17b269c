// The tools' platform needs on POSIX: whole writes on descriptors 1 and 2, the terminal test, the
// locale's character set and the program file's folder as the kernel gives it in /proc.
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/posix/errno_map.h"
#include "runtime/tool_platform.h"

namespace {

int Descriptor(platform::ToolStream stream) {
  return stream == platform::ToolStream::Results ? STDOUT_FILENO : STDERR_FILENO;
}

// A descriptor inherited in non-blocking mode is waited on rather than treated as failed.
void WaitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  poll(&entry, 1, -1);
}

}  // namespace

namespace platform {

RunError WriteToolStream(ToolStream stream, const char* data, std::size_t length) {
  const int fd = Descriptor(stream);
  while (length > 0) {
    const ssize_t count = write(fd, data, length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      WaitUntilWritable(fd);
      continue;
    }
    if (count <= 0) return count < 0 ? TransferError(errno) : RunError::DeviceIoError;
    data += count;
    length -= static_cast<std::size_t>(count);
  }
  return RunError::None;
}

bool IsTerminal(ToolStream stream) { return isatty(Descriptor(stream)) == 1; }

// The locale itself was set by the platform start.
Charset TerminalCharset() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Charset::Utf8 : Charset::Cp866;
}

Text ProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return Text();
  const Text program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == Text::npos ? Text() : program.substr(0, slash);
}

}  // namespace platform
