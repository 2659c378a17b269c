// Reads and writes on the standard descriptors. An interrupted read checks for a break first, so
// Ctrl+C stops a program that waits on a pipe; an interrupted write carries on.
#include "runtime/posix/posix_streams.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "runtime/posix/posix_errors.h"
#include "runtime/stops.h"

namespace {
// A descriptor inherited in non-blocking mode is waited on rather than treated as failed.
void WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  poll(&entry, 1, -1);
}
}  // namespace

RunError PosixStreams::ReadInput(char* buffer, std::size_t capacity, std::size_t& got) {
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) {
      got = static_cast<std::size_t>(count);
      return RunError::None;
    }
    if (errno == EINTR)
      CheckBreak();
    else if (errno == EAGAIN)
      WaitUntilReady(STDIN_FILENO, POLLIN);
    else
      return TransferError(errno);
  }
}

RunError WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t count = write(fd, data, length);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) {
      WaitUntilReady(fd, POLLOUT);
      continue;
    }
    if (count <= 0) return count < 0 ? TransferError(errno) : RunError::DeviceIoError;
    data += count;
    length -= static_cast<std::size_t>(count);
  }
  return RunError::None;
}

RunError PosixStreams::WriteOutput(const char* data, std::size_t length) {
  return WriteAll(STDOUT_FILENO, data, length);
}
