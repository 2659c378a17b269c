// POSIX file calls behind the disk interface. Interrupted calls are retried: a signal only raises
// a flag, and the program acts on it between lines, never in the middle of one, or between the
// steps of a wait for a lock.
#include "runtime/posix/posix_disk.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "runtime/lock_wait.h"
#include "runtime/posix/posix_errors.h"

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// With O_APPEND the kernel puts every write at the end as it is then, also when another program
// appends without the lock; positioned writes clear it while they write (PosixDisk::WriteAt).
constexpr int kUpdateFlags = O_RDWR | O_APPEND | kOpenFlags;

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
  if (fstat(fd, &status) != 0)
    error = TransferError(errno);
  else if (!S_ISREG(status.st_mode))
    error = RunError::PathFileAccessError;
  if (error != RunError::None) {
    close(fd);
    return error;
  }
  file = fd;
  return RunError::None;
}

RunError TryLock(int fd, int operation, bool& taken) {
  int result;
  do result = flock(fd, operation | LOCK_NB);
  while (result != 0 && errno == EINTR);
  taken = result == 0;
  return taken || errno == EWOULDBLOCK ? RunError::None : TransferError(errno);
}

RunError Lock(int fd, int operation) {
  return WaitForLock([fd, operation](bool& taken) { return TryLock(fd, operation, taken); });
}

RunError WriteAllAt(int fd, std::uint64_t offset, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t count = pwrite(fd, data, length, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return TransferError(errno);
    if (count == 0) return RunError::DiskFull;
    data += count;
    length -= static_cast<std::size_t>(count);
    offset += static_cast<std::uint64_t>(count);
  }
  return RunError::None;
}

// Where the descriptor's offset stands, or else the file's size: after a write with O_APPEND both
// lie right after the bytes written, unless another program appended meanwhile.
RunError OffsetAfterWrite(int fd, std::uint64_t& end) {
  const off_t offset = lseek(fd, 0, SEEK_CUR);
  if (offset >= 0) {
    end = static_cast<std::uint64_t>(offset);
    return RunError::None;
  }
  const RunError error = TransferError(errno);
  struct stat status {};
  if (fstat(fd, &status) == 0) end = static_cast<std::uint64_t>(status.st_size);
  return error;
}

// The descriptor has O_APPEND, so the kernel puts each part at the end as it is then and leaves the
// offset after it, which tells where it went.
RunError AppendParts(int fd, const char* data, std::size_t length, std::uint64_t& start,
                     std::size_t& written) {
  while (written < length) {
    const ssize_t count = write(fd, data + written, length - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return TransferError(errno);
    if (count == 0) return RunError::DiskFull;
    std::uint64_t end = 0;
    const RunError error = OffsetAfterWrite(fd, end);
    if (written == 0) start = end - static_cast<std::uint64_t>(count);
    written += static_cast<std::size_t>(count);
    if (error != RunError::None) return error;
  }
  return RunError::None;
}

}  // namespace

RunError PosixDisk::OpenForReading(const Text& name, FileId& file) {
  const int fd = OpenRetrying(name.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return OpenError(errno, false);
  const RunError error = KeepRegularFile(fd, file);
  if (error != RunError::None) return error;
  const RunError locked = Lock(fd, LOCK_SH);
  if (locked != RunError::None) close(fd);
  return locked;
}

// A missing file is created with O_EXCL, which refuses to follow a symbolic link: a dangling link
// is an error rather than a way to create a file somewhere else.
RunError PosixDisk::OpenForUpdate(const Text& name, FileId& file) {
  int fd = OpenRetrying(name.c_str(), kUpdateFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenRetrying(name.c_str(), kUpdateFlags | O_CREAT | O_EXCL);
    if (fd < 0 && errno != EEXIST) return OpenError(errno, true);
  }
  // EEXIST after ENOENT: a dangling link, unless another program created the file meanwhile.
  if (fd < 0 && errno == EEXIST) {
    fd = OpenRetrying(name.c_str(), kUpdateFlags);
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

// Under O_APPEND Linux's pwrite would append too, so a positioned write (over an end mark, or the
// undo of a failed line) clears it while it writes.
RunError PosixDisk::WriteAt(FileId file, std::uint64_t offset, const char* data,
                            std::size_t length) {
  const int flags = fcntl(file, F_GETFL);
  if (flags < 0) return TransferError(errno);
  const bool appending = (flags & O_APPEND) != 0;
  if (appending && fcntl(file, F_SETFL, flags & ~O_APPEND) != 0) return TransferError(errno);
  const RunError error = WriteAllAt(file, offset, data, length);
  const bool restored = !appending || fcntl(file, F_SETFL, flags) == 0;
  return !restored && error == RunError::None ? TransferError(errno) : error;
}

RunError PosixDisk::Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                           std::size_t& written) {
  written = 0;
  return AppendParts(file, data, length, start, written);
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

RunError PosixDisk::LockExclusive(FileId file) { return Lock(file, LOCK_EX); }

RunError PosixDisk::Unlock(FileId file) {
  bool taken = false;
  return TryLock(file, LOCK_UN, taken);
}

RunError PosixDisk::Close(FileId file) {
  return close(file) == 0 || errno == EINTR ? RunError::None : TransferError(errno);
}

RunError PosixDisk::StillNamed(FileId file, const Text& name, bool& same) {
  struct stat held {};
  struct stat named {};
  if (fstat(file, &held) != 0) return TransferError(errno);
  if (stat(name.c_str(), &named) != 0) {
    same = false;
    return errno == ENOENT ? RunError::None : TransferError(errno);
  }
  same = held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  return RunError::None;
}

void PosixDisk::PauseForOtherWriters() {
  const timespec pause{0, 2'000'000};
  nanosleep(&pause, nullptr);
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
