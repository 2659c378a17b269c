// The cache folder on POSIX: $XDG_CACHE_HOME/mellork, else ~/.cache/mellork, mode 0700; files are
// written 0600 under a name of their own (the process id) and renamed into place.
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/cache_folder.h"
#include "runtime/posix/mapping_guard.h"

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

Text Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? Text(value) : Text();
}

// A folder that is there already is used only when it is a folder of this user's.
bool MakeFolder(const Text& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  struct stat status {};
  return errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid();
}

bool WriteAll(int fd, std::uint64_t offset, const char* bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    const auto at = static_cast<off_t>(offset + done);
    const ssize_t count = pwrite(fd, bytes + done, length - done, at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

namespace platform {

// A missing cache folder is made private, as the program's own folder in it always is; one that is
// there already is the user's to set. A relative XDG_CACHE_HOME is ignored, as the standard says.
Text CacheFolder() {
  Text base = Environment("XDG_CACHE_HOME");
  if (base.empty() || base[0] != '/') {
    const Text home = Environment("HOME");
    if (home.empty()) return Text();
    base = home + "/.cache";
  }
  if (!MakeFolder(base, kPrivateFolder)) return Text();
  const Text folder = base + "/mellork";
  if (!MakeFolder(folder, kPrivateFolder) || chmod(folder.c_str(), kPrivateFolder) != 0)
    return Text();
  return folder;
}

bool ReplaceCachedFile(const Text& folder, const Text& name, bool durable,
                       const std::function<bool(const CachedFileWrite& write)>& fill) {
  const Text path = folder + "/" + name;
  const Text fresh = path + ".new" + std::to_string(getpid());
  // A file of this name left by a stopped program of the same number goes first: only a new file,
  // never one that another program may have mapped, is written.
  unlink(fresh.c_str());
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
  if (fd < 0) return false;
  const CachedFileWrite write = [fd](std::uint64_t offset, const char* bytes, std::size_t length) {
    return WriteAll(fd, offset, bytes, length);
  };
  const bool written = fill(write) && (!durable || fsync(fd) == 0);
  const bool closed = close(fd) == 0;
  if (written && closed && rename(fresh.c_str(), path.c_str()) == 0) return true;
  unlink(fresh.c_str());
  return false;
}

bool OverwriteCachedFile(const Text& folder, const Text& name, const Text& bytes) {
  const Text path = folder + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, 0, bytes.data(), bytes.size()) &&
                       ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  return close(fd) == 0 && written;
}

CachedFileReader OpenCachedFile(const Text& folder, const Text& name, std::uint64_t& size) {
  const int fd = open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  size = static_cast<std::uint64_t>(status.st_size);
  const std::shared_ptr<const int> held(new int(fd), [](const int* open) {
    close(*open);
    delete open;
  });
  return [held](std::uint64_t offset, std::size_t length, char* into) {
    for (std::size_t done = 0; done < length;) {
      const ssize_t count =
          pread(*held, into + done, length - done, static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  };
}

// The descriptor is closed once the file is mapped: the mapping holds the file on its own.
std::shared_ptr<const char> MapCachedFile(const Text& folder, const Text& name, std::uint64_t& size,
                                          std::uint64_t most) {
  const int fd = open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  void* start = MAP_FAILED;
  std::size_t length = 0;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && most > 0) {
    size = static_cast<std::uint64_t>(status.st_size);
    length = static_cast<std::size_t>(size < most ? size : most);
    start = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (start == MAP_FAILED) return nullptr;
  if (!GuardMapping(start, length)) {
    munmap(start, length);
    return nullptr;
  }
  const auto unmap = [length](const char* at) {
    UnguardMapping(at);
    munmap(const_cast<char*>(at), length);
  };
  return std::shared_ptr<const char>(static_cast<const char*>(start), unmap);
}

std::uint64_t CachedFileFaults() { return GuardedFaults(); }

List<CachedFile> CachedFiles(const Text& folder) {
  List<CachedFile> files;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return files;
  while (const dirent* entry = readdir(listing)) {
    struct stat status {};
    const Text name = entry->d_name;
    if (fstatat(dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    files.push_back(
        CachedFile{name, static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim)});
  }
  closedir(listing);
  return files;
}

void RemoveCachedFile(const Text& folder, const Text& name) {
  unlink((folder + "/" + name).c_str());
}

void MarkCachedFileUsed(const Text& folder, const Text& name) {
  utimensat(AT_FDCWD, (folder + "/" + name).c_str(), nullptr, 0);
}

Text FullPath(const Text& name) {
  if (!name.empty() && name[0] == '/') return name;
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return Text();
  return Text(buffer) + "/" + name;
}

}  // namespace platform
