// The user's cache folder, where the program keeps what it can make again (the memory's index)
// between runs. Nothing here stops the program: every failure is a false or an empty answer, and
// the caller does without. Implemented by the hosted platform folders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/text.h"

namespace platform {

struct CachedFile {
  Text name;  // within the folder
  std::uint64_t size = 0;
  std::int64_t used = 0;  // when it was last written or marked used, in nanoseconds
};

// The program's folder in the user's cache folder, made private to the user where missing, without
// a trailing separator; empty when there is none or it cannot be made.
Text CacheFolder();
// Writes bytes at an offset of a file being written; false when they could not all be written.
using CachedFileWrite =
    std::function<bool(std::uint64_t offset, const char* bytes, std::size_t length)>;
// A new file private to the user, written by fill through the write it is given, put on the medium
// when durable, and renamed over the name, so that the name holds the old bytes or the new ones.
// False on any failure, fill's included, which leaves no new file behind.
bool ReplaceCachedFile(const Text& folder, const Text& name, bool durable,
                       const std::function<bool(const CachedFileWrite& write)>& fill);
// The file, private to the user, made or written over in place with the bytes: cheaper than a
// replacement, for a small file whose own checksum tells a torn write.
bool OverwriteCachedFile(const Text& folder, const Text& name, const Text& bytes);
// Reads length bytes of a file held open from offset on into into; false when they cannot all be
// read.
using CachedFileReader = std::function<bool(std::uint64_t offset, std::size_t length, char* into)>;
// The file held open for reading until the last copy of its reader goes, so that every reading
// meets this very file, whatever is renamed over the name meanwhile; empty when it cannot be
// opened. size tells its size.
CachedFileReader OpenCachedFile(const Text& folder, const Text& name, std::uint64_t& size);
// Up to length bytes of the file from offset on; false when it cannot be read.
inline bool ReadCachedFile(const Text& folder, const Text& name, std::uint64_t offset,
                           std::uint64_t length, Text& bytes) {
  std::uint64_t size = 0;
  const CachedFileReader read = OpenCachedFile(folder, name, size);
  const std::uint64_t left = size > offset ? size - offset : 0;
  bytes.resize(static_cast<std::size_t>(left < length ? left : length));
  return read && read(offset, bytes.size(), bytes.data());
}
// The file mapped read-only, the whole of it or its first most bytes, held until the last copy of
// the pointer goes; size tells the whole file's size. Null when it cannot be mapped, as when the
// address space left is too small. The mapping keeps the file it was made of: a file renamed over
// the name, or the name removed, leaves it as it was. Only cutting that very file short can take
// bytes from under the mapping (the program never cuts a cached file: it replaces files whole by
// renaming); such bytes read as 32-bit words of 1, and are counted by CachedFileFaults().
constexpr std::uint64_t kWholeFile = ~std::uint64_t{0};
std::shared_ptr<const char> MapCachedFile(const Text& folder, const Text& name, std::uint64_t& size,
                                          std::uint64_t most = kWholeFile);
// How many times a reading of a mapped cache file met bytes cut from under it, since the start.
std::uint64_t CachedFileFaults();
List<CachedFile> CachedFiles(const Text& folder);
void RemoveCachedFile(const Text& folder, const Text& name);
// Marks the file used now, for the removal of the least recently used.
void MarkCachedFileUsed(const Text& folder, const Text& name);
// The name as a full path, from the current folder; empty when unknown.
Text FullPath(const Text& name);

}  // namespace platform
