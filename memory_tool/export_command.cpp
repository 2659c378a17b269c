// mellork-memory export: the lines come from the runtime's line reader (memory_tool/memory_text.h),
// so they are exactly the lines the chat program reads; a line holding line-feed bytes cannot keep
// its bounds in LF text.
// With --format tsv it writes the pairs the chat program answers from instead: each line that can
// be an answer, after the line before it, under a row of column names.
#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "memory_tool/memory_text.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"

namespace {

// A TSV cell holds no tab and no line end; such a byte becomes a blank. True when one did.
bool AsCell(Text& line) {
  bool changed = false;
  for (char& c : line) {
    if (c != '\t' && c != '\n') continue;
    c = ' ';
    changed = true;
  }
  return changed;
}

class DataLines : public MemoryLineSink {
 public:
  void Line(Count, const Text& line) override { WriteDataLine(line); }
};

int ExportPairs(LineReader& reader) {
  WriteDataLine("prompt\tanswer");
  Count changed = 0;
  Text before;
  bool first = true;
  while (!reader.AtEnd()) {
    StopIfInterrupted();
    Text line = reader.ReadLine();
    const bool answer = !first && !IsDialogueBreak(before) && !IsDialogueBreak(line);
    first = false;
    if (answer) {
      Text prompt = before;
      Text reply = line;
      const bool promptChanged = AsCell(prompt);
      changed += AsCell(reply) || promptChanged;
      WriteDataLine(prompt + "\t" + reply);
    }
    before = line;
  }
  if (changed > 0) {
    WarnTool(std::to_string(changed) + " pair(s) held tabs or line-feed bytes, written as blanks");
  }
  return kStatusFine;
}

}  // namespace

int ExportCommand(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {}, {"--format"});
  options.ExpectOperands(0, 0);
  const Text format = options.Value("--format", "lines");
  if (format != "lines" && format != "tsv") {
    FailUsage("unknown format '" + format + "' (lines or tsv)");
  }
  InputFile file(kMemoryFileName);
  if (format == "tsv") {
    LineReader reader(file);
    return ExportPairs(reader);
  }
  DataLines lines;
  const Count splitLines = ReadMemoryLines(file, lines).count;
  if (splitLines > 0) {
    WarnTool(std::to_string(splitLines) +
             " line(s) hold line-feed bytes and come out split; see 'mellork-memory check'");
  }
  return kStatusFine;
}
