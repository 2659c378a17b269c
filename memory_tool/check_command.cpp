// mellork-memory check: the memory is read by the runtime's line reader, as the chat program reads
// it, while a watch on the raw bytes finds what the reader drops or stops at; the two meet through
// the count of bytes each line took.
#include <algorithm>
#include <deque>

#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "memory_tool/candidate_counter.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"

namespace {

// Notes where the NUL bytes lie as the reader takes its bytes in.
class NulWatch : public ByteSource {
 public:
  explicit NulWatch(ByteSource& source) : source_(source) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override {
    const std::size_t got = source_.Fill(buffer, capacity);
    for (std::size_t i = 0; i < got; ++i) {
      if (buffer[i] == '\0') nulOffsets_.push_back(taken_ + i);
    }
    taken_ += got;
    return got;
  }
  // The NUL bytes before the offset, which are then forgotten.
  Count TakeNulsBefore(std::uint64_t offset) {
    Count count = 0;
    for (; !nulOffsets_.empty() && nulOffsets_.front() < offset; nulOffsets_.pop_front()) ++count;
    return count;
  }

 private:
  ByteSource& source_;
  std::deque<std::uint64_t> nulOffsets_;
  std::uint64_t taken_ = 0;
};

struct Counts {
  Count lines = 0;
  Count runs = 0;
  Count findings = 0;
};

void Report(Counts& counts, Count lineNo, const Text& what) {
  ++counts.findings;
  WriteReportLine("line " + std::to_string(lineNo) + ": " + what);
}

Text Plural(Count count, const Text& one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// What the reader hides in one line: line-feed bytes inside it and NUL bytes it dropped. Returns
// whether the line had its line end.
bool CheckLine(const Text& line, std::uint64_t taken, Count nuls, Counts& counts) {
  const Count lineNo = counts.lines;
  const Count lineFeeds = static_cast<Count>(std::count(line.begin(), line.end(), '\n'));
  if (lineFeeds > 0) {
    Report(counts, lineNo,
           "holds " + Plural(lineFeeds, "line-feed byte") + "; an editor shows " +
               std::to_string(lineFeeds + 1) + " lines where Mellork reads one");
  }
  if (nuls > 0) {
    Report(counts, lineNo, "holds " + Plural(nuls, "NUL byte") + ", which Mellork skips");
  }
  return taken > line.size() + static_cast<std::uint64_t>(nuls);
}

// What lies after the last line: the bytes behind an end mark.
void CheckEnd(std::uint64_t readable, std::uint64_t size, Counts& counts) {
  if (readable + 1 >= size) return;
  Report(counts, counts.lines,
         "an end mark 0x1A follows at byte " + std::to_string(readable) +
             "; Mellork never reads the " +
             Plural(static_cast<Count>(size - readable - 1), "byte") + " after it");
}

}  // namespace

int CheckCommand(const ToolArguments& arguments) {
  ToolOptions(arguments, {}, {}).ExpectOperands(0, 0);
  InputFile file(kMemoryFileName);
  NulWatch watch(file);
  LineReader reader(watch);
  Counts counts;
  CandidateCounter candidates;
  bool lastEnded = true;
  while (!reader.AtEnd()) {
    StopIfInterrupted();
    const std::uint64_t start = reader.Consumed();
    const Text line = reader.ReadLine();
    ++counts.lines;
    const Count nuls = watch.TakeNulsBefore(reader.Consumed());
    lastEnded = CheckLine(line, reader.Consumed() - start, nuls, counts);
    if (line == kRunSeparator) ++counts.runs;
    candidates.Take(line);
  }
  if (!lastEnded) {
    Report(counts, counts.lines, "the last line has no line end; the next line appended joins it");
  }
  CheckEnd(reader.Consumed(), file.Size(), counts);
  if (candidates.Candidates() == 0) {
    ++counts.findings;
    WriteReportLine("Mellork can only give empty answers: no line can answer");
  }
  WriteReportLine(Plural(counts.lines, "line") + ", " + Plural(counts.runs, "run") + ", " +
                  Plural(candidates.Candidates(), "candidate answer"));
  return counts.findings > 0 ? kStatusFound : kStatusFine;
}
