// POSIX file calls behind the disk interface. Interrupted calls are retried: a signal only raises
// a flag, and the program acts on it between lines, never in the middle of one.
#include "runtime/posix/posix_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/posix/errno_map.h"

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int OpenRetrying(const char* name, int flags) {
  int fd;
  do fd = open(name, flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// A directory, a FIFO or a device under the file's name is no text file of ours.
RunError KeepRegularFile(int fd, FileId& file) {
  struct stat status {};
  RunError error = RunError::None;
  if (fstat(fd, &status) != 0) error = TransferError(errno);
  else if (!S_ISREG(status.st_mode)) error = RunError::PathFileAccessError;
  if (error != RunError::None) {
    close(fd);
    return error;
  }
  file = fd;
  return RunError::None;
}

RunError LockRetrying(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return TransferError(errno);
  }
  return RunError::None;
}

}  // namespace

RunError PosixDisk::OpenForReading(const Text& name, FileId& file) {
  const int fd = OpenRetrying(name.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return OpenError(errno, false);
  const RunError error = KeepRegularFile(fd, file);
  if (error != RunError::None) return error;
  const RunError locked = LockRetrying(fd, LOCK_SH);
  if (locked != RunError::None) close(fd);
  return locked;
}

// A missing file is created with O_EXCL, which refuses to follow a symbolic link: a dangling link
// is an error rather than a way to create a file somewhere else.
RunError PosixDisk::OpenForUpdate(const Text& name, FileId& file) {
  int fd = OpenRetrying(name.c_str(), O_RDWR | kOpenFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags);
    if (fd < 0 && errno != EEXIST) return OpenError(errno, true);
  }
  // EEXIST after ENOENT: a dangling link, unless another program created the file meanwhile.
  if (fd < 0 && errno == EEXIST) {
    fd = OpenRetrying(name.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno == ENOENT) return RunError::PathFileAccessError;
  }
  if (fd < 0) return OpenError(errno, false);
  return KeepRegularFile(fd, file);
}

RunError PosixDisk::ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                           std::size_t& got) {
  ssize_t count;
  do count = pread(file, buffer, length, static_cast<off_t>(offset));
  while (count < 0 && errno == EINTR);
  if (count < 0) return TransferError(errno);
  got = static_cast<std::size_t>(count);
  return RunError::None;
}

RunError PosixDisk::WriteAt(FileId file, std::uint64_t offset, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t count = pwrite(file, data, length, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return TransferError(errno);
    if (count == 0) return RunError::DiskFull;
    data += count;
    length -= static_cast<std::size_t>(count);
    offset += static_cast<std::uint64_t>(count);
  }
  return RunError::None;
}

RunError PosixDisk::Size(FileId file, std::uint64_t& size) {
  struct stat status {};
  if (fstat(file, &status) != 0) return TransferError(errno);
  size = static_cast<std::uint64_t>(status.st_size);
  return RunError::None;
}

RunError PosixDisk::Truncate(FileId file, std::uint64_t size) {
  int result;
  do result = ftruncate(file, static_cast<off_t>(size));
  while (result != 0 && errno == EINTR);
  return result == 0 ? RunError::None : TransferError(errno);
}

// A failed sync is not retried: after it the kernel may have dropped the dirty pages.
RunError PosixDisk::Sync(FileId file) {
  return fdatasync(file) == 0 ? RunError::None : TransferError(errno);
}

RunError PosixDisk::LockExclusive(FileId file) { return LockRetrying(file, LOCK_EX); }
RunError PosixDisk::Unlock(FileId file) { return LockRetrying(file, LOCK_UN); }

RunError PosixDisk::Close(FileId file) {
  return close(file) == 0 || errno == EINTR ? RunError::None : TransferError(errno);
}

RunError PosixDisk::Stamp(FileId file, FileStamp& stamp) {
  struct stat status {};
  if (fstat(file, &status) != 0) return TransferError(errno);
  constexpr std::int64_t kNanoseconds = 1000000000;
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNanoseconds + time.tv_nsec;
  };
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.file = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.modified = nanoseconds(status.st_mtim);
  stamp.changed = nanoseconds(status.st_ctim);
  return RunError::None;
}
