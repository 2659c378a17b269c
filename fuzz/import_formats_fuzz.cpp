// Fuzzes the readers of the import formats and the choice among them: any file, in any of the
// formats, gives either a fault at a line of the file or runs of whole, non-empty, trimmed lines
// with a "---" only between runs, each traced to a line of the file.
#include <algorithm>

#include "fuzz/fuzz_check.h"
#include "memory_tool/import_format.h"

namespace {

constexpr ImportFormat kFormats[] = {ImportFormat::SubRip,   ImportFormat::WebVtt,
                                     ImportFormat::ChatText, ImportFormat::ChatJson,
                                     ImportFormat::Csv,      ImportFormat::Tsv};

void CheckLines(const Utterances& out, const Text& file) {
  const Count fileLines = 1 + static_cast<Count>(std::count(file.begin(), file.end(), '\n') +
                                                 std::count(file.begin(), file.end(), '\r'));
  if (out.Failed()) {
    Require(out.FailLine() >= 1 && out.FailLine() <= fileLines, "a fault names a line of the file");
    return;
  }
  const Text& lines = out.Lines();
  Require(lines.empty() || lines.back() == '\n', "every line ends");
  Count count = 0;
  bool lastWasBreak = true;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    const Text line = lines.substr(start, end - start);
    start = end + 1;
    ++count;
    Require(!line.empty() && line.find('\r') == Text::npos, "lines are whole and not empty");
    Require(line == TrimBlanks(line), "lines are trimmed");
    Require(out.SourceLine(count) >= 1 && out.SourceLine(count) <= fileLines, "traced to the file");
    const bool isBreak = line == "---";
    Require(!(isBreak && lastWasBreak), "a break only between runs");
    lastWasBreak = isBreak;
  }
  Require(!lastWasBreak || count == 0, "no break at the end");
  Require(count >= out.UtteranceCount() && out.Runs() <= out.UtteranceCount(), "the counts agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const unsigned choice = input.Byte();
  const Text file = input.Rest();
  Utterances out;
  ReadFormat(kFormats[choice % std::size(kFormats)], file, std::optional<std::int64_t>(choice / 8),
             out);
  CheckLines(out, file);
  DetectFormat(choice % 2 ? "in.txt" : "in", file);
  return 0;
}
