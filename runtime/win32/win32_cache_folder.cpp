// The cache folder on Windows: %LOCALAPPDATA%\mellork, which lies in the user's profile and so is
// private to the user by the profile's own access rights. Files are written under a name of their
// own (the process id) and moved into place. Windows refuses to cut or replace a file that is
// mapped, so a mapping cannot lose its bytes; such a file is moved aside to a name of its own
// instead, which the cache's pruning removes once nobody maps it.
#include <windows.h>

#include "runtime/cache_folder.h"
#include "runtime/win32/wide_text.h"

namespace {

// From 1601 in steps of 100 ns to 1970 in nanoseconds, as the POSIX side gives times.
constexpr std::int64_t kTicksTo1970 = 116444736000000000;
constexpr std::int64_t kNanosecondsPerTick = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring Wide(const Text& folder, const Text& name) {
  return Cp866ToWide(folder + "\\" + name);
}

HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::uint64_t Joined(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

std::int64_t Nanoseconds(const FILETIME& time) {
  const auto ticks = static_cast<std::int64_t>(Joined(time.dwHighDateTime, time.dwLowDateTime));
  return (ticks - kTicksTo1970) * kNanosecondsPerTick;
}

// A name that code page 866 cannot spell is no name the program can use.
Text Cp866Path(const std::wstring& wide) {
  const Text path = WideToCp866(wide);
  return Cp866ToWide(path) == wide ? path : Text();
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool WriteAll(HANDLE file, std::uint64_t offset, const char* bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    const std::uint64_t at = offset + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    const std::size_t left = length - done;
    const DWORD piece = left < (DWORD{1} << 30) ? static_cast<DWORD>(left) : DWORD{1} << 30;
    DWORD written = 0;
    if (!WriteFile(file, bytes + done, piece, &written, &place) || written == 0) return false;
    done += written;
  }
  return true;
}

// A file that a program holds mapped may still be renamed.
bool MovedAside(const std::wstring& path) {
  const std::wstring aside = path + L".old" + std::to_wstring(GetCurrentProcessId());
  DeleteFileW(aside.c_str());
  return MoveFileExW(path.c_str(), aside.c_str(), 0) != 0;
}

}  // namespace

namespace platform {

Text CacheFolder() {
  wchar_t base[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return Text();
  const std::wstring folder = std::wstring(base) + L"\\mellork";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && !IsFolder(folder)) return Text();
  return Cp866Path(folder);
}

bool ReplaceCachedFile(const Text& folder, const Text& name, bool durable,
                       const std::function<bool(const CachedFileWrite& write)>& fill) {
  const std::wstring path = Wide(folder, name);
  const std::wstring fresh = path + L".new" + std::to_wstring(GetCurrentProcessId());
  DeleteFileW(fresh.c_str());
  const HANDLE file = OpenFile(fresh, GENERIC_WRITE, 0, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) return false;
  const CachedFileWrite write = [file](std::uint64_t offset, const char* bytes,
                                       std::size_t length) {
    return WriteAll(file, offset, bytes, length);
  };
  const bool written = fill(write) && (!durable || FlushFileBuffers(file));
  const bool closed = CloseHandle(file) != 0;
  if (written && closed &&
      (MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ||
       (MovedAside(path) && MoveFileExW(fresh.c_str(), path.c_str(), 0)))) {
    return true;
  }
  DeleteFileW(fresh.c_str());
  return false;
}

bool OverwriteCachedFile(const Text& folder, const Text& name, const Text& bytes) {
  const HANDLE file = OpenFile(Wide(folder, name), GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(bytes.size());
  const bool written = WriteAll(file, 0, bytes.data(), bytes.size()) &&
                       SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  return CloseHandle(file) != 0 && written;
}

// Each reading says where it starts, so that readings need no file position of their own.
CachedFileReader OpenCachedFile(const Text& folder, const Text& name, std::uint64_t& size) {
  const HANDLE file = OpenFile(Wide(folder, name), GENERIC_READ, kShareAll, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length)) {
    CloseHandle(file);
    return nullptr;
  }
  size = static_cast<std::uint64_t>(length.QuadPart);
  const std::shared_ptr<void> held(file, [](HANDLE open) { CloseHandle(open); });
  return [held](std::uint64_t offset, std::size_t count, char* into) {
    for (std::size_t done = 0; done < count;) {
      const std::size_t left = count - done;
      const DWORD piece = left < (DWORD{1} << 30) ? static_cast<DWORD>(left) : DWORD{1} << 30;
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>((offset + done) & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      DWORD got = 0;
      if (!ReadFile(held.get(), into + done, piece, &got, &at) || got == 0) return false;
      done += got;
    }
    return true;
  };
}

// The handles are closed once the view is made: the view holds the file on its own.
std::shared_ptr<const char> MapCachedFile(const Text& folder, const Text& name, std::uint64_t& size,
                                          std::uint64_t most) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_DELETE;
  const HANDLE file = OpenFile(Wide(folder, name), GENERIC_READ, share, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  HANDLE mapping = nullptr;
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0) {
    size = static_cast<std::uint64_t>(length.QuadPart);
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  // A view of 0 bytes is one of the whole file.
  const SIZE_T viewed = most < size ? static_cast<SIZE_T>(most) : 0;
  const void* view =
      mapping && most > 0 ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, viewed) : nullptr;
  if (mapping) CloseHandle(mapping);
  CloseHandle(file);
  if (!view) return nullptr;
  return std::shared_ptr<const char>(static_cast<const char*>(view),
                                     [](const char* at) { UnmapViewOfFile(at); });
}

// Windows does not cut a file that is mapped.
std::uint64_t CachedFileFaults() { return 0; }

List<CachedFile> CachedFiles(const Text& folder) {
  List<CachedFile> files;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Wide(folder, "*").c_str(), &found);
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
    const DWORD notFiles = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (found.dwFileAttributes & notFiles) continue;
    const Text name = Cp866Path(found.cFileName);
    if (name.empty()) continue;
    const std::uint64_t size = Joined(found.nFileSizeHigh, found.nFileSizeLow);
    files.push_back(CachedFile{name, size, Nanoseconds(found.ftLastWriteTime)});
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return files;
}

void RemoveCachedFile(const Text& folder, const Text& name) {
  DeleteFileW(Wide(folder, name).c_str());
}

void MarkCachedFileUsed(const Text& folder, const Text& name) {
  const HANDLE file = OpenFile(Wide(folder, name), FILE_WRITE_ATTRIBUTES, kShareAll, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SetFileTime(file, nullptr, nullptr, &now);
  CloseHandle(file);
}

Text FullPath(const Text& name) {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(Cp866ToWide(name).c_str(), MAX_PATH, full, nullptr);
  return length == 0 || length >= MAX_PATH ? Text() : Cp866Path(full);
}

}  // namespace platform
