// The tools' platform needs on POSIX: whole writes on descriptors 1 and 2, the terminal test, the
// locale's character set, the program file's folder as the kernel gives it in /proc, file identity
// by stat, and spool files that are unlinked from the start.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "runtime/posix/errno_map.h"
#include "runtime/stops.h"
#include "runtime/tool_platform.h"

namespace {

int Descriptor(platform::ToolStream stream) {
  return stream == platform::ToolStream::Results ? STDOUT_FILENO : STDERR_FILENO;
}

// A descriptor inherited in non-blocking mode is waited on rather than treated as failed.
void WaitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  if (poll(&entry, 1, -1) < 0 && errno == EINTR) CheckBreak();
}

}  // namespace

namespace platform {

RunError WriteToolStream(ToolStream stream, const char* data, std::size_t length,
                         bool& readerGone) {
  const int fd = Descriptor(stream);
  readerGone = false;
  while (length > 0) {
    const ssize_t count = write(fd, data, length);
    // A reader that does not read keeps the write waiting; a signal is acted on meanwhile.
    if (count < 0 && errno == EINTR) {
      CheckBreak();
      continue;
    }
    if (count < 0 && errno == EAGAIN) {
      WaitUntilWritable(fd);
      continue;
    }
    // SIGPIPE is ignored by the runtime, so a closed pipe shows here as EPIPE.
    readerGone = count < 0 && errno == EPIPE;
    if (count <= 0) return count < 0 ? TransferError(errno) : RunError::DeviceIoError;
    data += count;
    length -= static_cast<std::size_t>(count);
    // A signal cuts a waiting write short after part of its bytes.
    if (length > 0) CheckBreak();
  }
  return RunError::None;
}

int ClosedPipeStatus() { return 128 + SIGPIPE; }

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

bool SameFile(const Text& one, const Text& other) {
  struct stat first {};
  struct stat second {};
  if (stat(one.c_str(), &first) != 0 || stat(other.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// O_TMPFILE where the file system has it; else a named file, unlinked at once.
RunError CreateSpoolFile(FileId& file) {
  const char* folder = std::getenv("TMPDIR");
  const Text name = Text(folder && *folder ? folder : "/tmp");
  int fd = open(name.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    Text pattern = name + "/mellork-spool-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
  }
  if (fd < 0) return OpenError(errno, true);
  file = fd;
  return RunError::None;
}

}  // namespace platform
