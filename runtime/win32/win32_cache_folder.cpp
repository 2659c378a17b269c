// The Win32 build keeps no index between runs yet: it has no cache folder, so every start indexes
// the memory as before.
#include "runtime/cache_folder.h"

namespace platform {

Text CacheFolder() { return Text(); }
bool ReplaceCachedFile(const Text&, const Text&, bool, const std::function<bool(const CachedFileWrite&)>&) {
  return false;
}
bool ReadCachedFile(const Text&, const Text&, std::uint64_t, Text&) { return false; }
std::shared_ptr<const char> MapCachedFile(const Text&, const Text&, std::uint64_t&) { return nullptr; }
List<CachedFile> CachedFiles(const Text&) { return {}; }
void RemoveCachedFile(const Text&, const Text&) {}
void MarkCachedFileUsed(const Text&, const Text&) {}
Text FullPath(const Text&) { return Text(); }

}  // namespace platform
