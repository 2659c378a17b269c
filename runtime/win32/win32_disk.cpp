// Win32 file calls behind the disk interface. A file's number is its handle: Windows keeps the
// significant bits of a handle in 32 bits so that it survives HandleToLong and LongToHandle.
// Reads and writes name their offset in an OVERLAPPED on a synchronous handle.
#include "runtime/win32/win32_disk.h"

#include <windows.h>

#include "runtime/lock_wait.h"
#include "runtime/win32/transfer_size.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_errors.h"

namespace {

// Other programs, another copy of this one included, may open the file meanwhile, as on POSIX;
// the locks keep their writes apart.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(FileId file) { return LongToHandle(file); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

HANDLE OpenFile(const Text& name, DWORD access, DWORD disposition) {
  return CreateFileW(Cp866ToWide(name).c_str(), access, kShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsDirectory(const Text& name) {
  const DWORD attributes = GetFileAttributesW(Cp866ToWide(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows refuses to open a directory as a file with "access denied"; it is no text file of ours.
RunError FailedOpen(const Text& name, bool creating) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED && IsDirectory(name)) return RunError::PathFileAccessError;
  return OpenError(error, creating);
}

// A device under the file's name (a console, a pipe, NUL) is no text file of ours either.
RunError KeepRegularFile(HANDLE handle, FileId& file) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return RunError::PathFileAccessError;
  }
  file = HandleToLong(handle);
  return RunError::None;
}

// The whole file, also past its end, as flock would lock it.
RunError TryLockWhole(FileId file, DWORD flags, bool& taken) {
  OVERLAPPED overlapped = At(0);
  taken = LockFileEx(HandleOf(file), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                     &overlapped);
  const bool busy = !taken && GetLastError() == ERROR_LOCK_VIOLATION;
  return taken || busy ? RunError::None : TransferError(GetLastError());
}

RunError LockWhole(FileId file, DWORD flags) {
  return WaitForLock([file, flags](bool& taken) { return TryLockWhole(file, flags, taken); });
}

// An offset of all ones writes at the end of the file as it is then, as FILE_APPEND_DATA does.
OVERLAPPED AtTheEnd() {
  OVERLAPPED overlapped{};
  overlapped.Offset = MAXDWORD;
  overlapped.OffsetHigh = MAXDWORD;
  return overlapped;
}

// A synchronous handle's file pointer stands right after the bytes it last wrote.
RunError PointerPosition(HANDLE handle, std::uint64_t& position) {
  LARGE_INTEGER zero{};
  LARGE_INTEGER value{};
  if (!SetFilePointerEx(handle, zero, &value, FILE_CURRENT)) return TransferError(GetLastError());
  position = static_cast<std::uint64_t>(value.QuadPart);
  return RunError::None;
}

}  // namespace

RunError Win32Disk::OpenForReading(const Text& name, FileId& file) {
  const HANDLE handle = OpenFile(name, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return FailedOpen(name, false);
  const RunError error = KeepRegularFile(handle, file);
  if (error != RunError::None) return error;
  const RunError locked = LockWhole(file, 0);
  if (locked != RunError::None) CloseHandle(handle);
  return locked;
}

// A missing file is created with CREATE_NEW, which does not create the target of a dangling
// link: such a link is an error rather than a way to create a file somewhere else.
RunError Win32Disk::OpenForUpdate(const Text& name, FileId& file) {
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  HANDLE handle = OpenFile(name, kAccess, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
    handle = OpenFile(name, kAccess, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      return FailedOpen(name, true);
    // The name exists after all: a dangling link, unless another program created the file
    // meanwhile.
    if (handle == INVALID_HANDLE_VALUE) {
      handle = OpenFile(name, kAccess, OPEN_EXISTING);
      const bool vanished =
          handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
      if (vanished) return RunError::PathFileAccessError;
    }
  }
  if (handle == INVALID_HANDLE_VALUE) return FailedOpen(name, false);
  return KeepRegularFile(handle, file);
}

// Reading at or past the end is not a failure but a count of 0.
RunError Win32Disk::ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                           std::size_t& got) {
  OVERLAPPED overlapped = At(offset);
  DWORD count = 0;
  const bool read = ReadFile(HandleOf(file), buffer, TransferSize(length), &count, &overlapped);
  if (!read && GetLastError() != ERROR_HANDLE_EOF) return TransferError(GetLastError());
  got = count;
  return RunError::None;
}

RunError Win32Disk::WriteAt(FileId file, std::uint64_t offset, const char* data,
                            std::size_t length) {
  while (length > 0) {
    OVERLAPPED overlapped = At(offset);
    DWORD count = 0;
    if (!WriteFile(HandleOf(file), data, TransferSize(length), &count, &overlapped)) {
      return TransferError(GetLastError());
    }
    if (count == 0) return RunError::DiskFull;
    data += count;
    length -= count;
    offset += count;
  }
  return RunError::None;
}

RunError Win32Disk::Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                           std::size_t& written) {
  written = 0;
  while (written < length) {
    OVERLAPPED overlapped = AtTheEnd();
    DWORD count = 0;
    const DWORD part = TransferSize(length - written);
    if (!WriteFile(HandleOf(file), data + written, part, &count, &overlapped)) {
      return TransferError(GetLastError());
    }
    if (count == 0) return RunError::DiskFull;
    std::uint64_t end = 0;
    const RunError error = PointerPosition(HandleOf(file), end);
    if (error != RunError::None) return error;
    if (written == 0) start = end - count;
    written += count;
  }
  return RunError::None;
}

RunError Win32Disk::Size(FileId file, std::uint64_t& size) {
  LARGE_INTEGER value{};
  if (!GetFileSizeEx(HandleOf(file), &value)) return TransferError(GetLastError());
  size = static_cast<std::uint64_t>(value.QuadPart);
  return RunError::None;
}

RunError Win32Disk::Truncate(FileId file, std::uint64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  const HANDLE handle = HandleOf(file);
  if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    return TransferError(GetLastError());
  }
  return RunError::None;
}

RunError Win32Disk::Sync(FileId file) {
  return FlushFileBuffers(HandleOf(file)) ? RunError::None : TransferError(GetLastError());
}

RunError Win32Disk::LockExclusive(FileId file) { return LockWhole(file, LOCKFILE_EXCLUSIVE_LOCK); }

RunError Win32Disk::Unlock(FileId file) {
  OVERLAPPED overlapped = At(0);
  return UnlockFileEx(HandleOf(file), 0, MAXDWORD, MAXDWORD, &overlapped)
             ? RunError::None
             : TransferError(GetLastError());
}

RunError Win32Disk::Close(FileId file) {
  return CloseHandle(HandleOf(file)) ? RunError::None : TransferError(GetLastError());
}

// A file's identity is its volume and its index on it; the name is opened without access, which
// any sharing allows.
RunError Win32Disk::StillNamed(FileId file, const Text& name, bool& same) {
  BY_HANDLE_FILE_INFORMATION held{};
  if (!GetFileInformationByHandle(HandleOf(file), &held)) return TransferError(GetLastError());
  const HANDLE handle = CreateFileW(Cp866ToWide(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    same = false;
    return error == ERROR_FILE_NOT_FOUND ? RunError::None : TransferError(error);
  }
  BY_HANDLE_FILE_INFORMATION named{};
  const bool known = GetFileInformationByHandle(handle, &named);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!known) return TransferError(error);
  same = held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
  return RunError::None;
}

void Win32Disk::PauseForOtherWriters() { Sleep(2); }

// The file's number on its volume, and its change time, which Windows keeps beside the write time.
RunError Win32Disk::Stamp(FileId file, FileStamp& stamp) {
  const HANDLE handle = HandleOf(file);
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO times{};
  if (!GetFileInformationByHandle(handle, &information) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) {
    return TransferError(GetLastError());
  }
  constexpr std::int64_t kNanosecondsPerTick = 100;
  stamp.device = information.dwVolumeSerialNumber;
  stamp.file =
      static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  stamp.size =
      static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  stamp.modified = times.LastWriteTime.QuadPart * kNanosecondsPerTick;
  stamp.changed = times.ChangeTime.QuadPart * kNanosecondsPerTick;
  return RunError::None;
}
