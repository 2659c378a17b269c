// mellork-memory cache: the indexes the chat program keeps between runs in the user's cache
// folder, one line each, the most recently used first; --clear removes them all. Indexes whose
// memory is gone are removed by the listing itself.
#include <ctime>

#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "reply/fast/kept_index.h"
#include "runtime/cache_folder.h"
#include "runtime/tool_output.h"

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

Text Megabytes(std::uint64_t bytes) {
  const std::uint64_t tenths = (bytes * 10 + (1 << 19)) >> 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

Text UniversalTime(std::int64_t nanoseconds) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds / kNanosecondsPerSecond);
  char shown[32] = {};
  const std::tm* time = std::gmtime(&seconds);
  if (!time || std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M UTC", time) == 0) return "?";
  return shown;
}

}  // namespace

int CacheCommand(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {"--clear"}, {});
  options.ExpectOperands(0, 0);
  const Text folder = platform::CacheFolder();
  if (folder.empty()) {
    WriteMessageLine("mellork-memory: no cache folder can be had; no index is kept");
    return kStatusFailed;
  }
  if (options.Has("--clear")) {
    const std::size_t removed = kept_index::Clear();
    WriteReportLine("removed " + std::to_string(removed) + " kept index" +
                    (removed == 1 ? "" : "es"));
    return kStatusFine;
  }
  std::uint64_t bytes = 0;
  const List<KeptIndexFile> files = kept_index::Files();
  for (const KeptIndexFile& file : files) {
    bytes += file.bytes;
    WriteReportLine(Megabytes(file.bytes) + "  used " + UniversalTime(file.used) + "  " +
                    TextFromTerminal(file.memory));
  }
  WriteReportLine(std::to_string(files.size()) + " kept index" + (files.size() == 1 ? "" : "es") +
                  ", " + Megabytes(bytes) + ", in " + TextFromTerminal(folder));
  return kStatusFine;
}
