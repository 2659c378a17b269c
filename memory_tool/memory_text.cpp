// Reading the memory line by line for export and edit; a long memory can be stopped at any line.
#include "memory_tool/memory_text.h"

#include "memory_tool/tool_exit.h"
#include "runtime/cp866.h"

SplitLines ReadMemoryLines(ByteSource& source, MemoryLineSink& sink) {
  LineReader reader(source);
  Count lineNo = 0;
  SplitLines split;
  while (!reader.AtEnd()) {
    StopIfInterrupted();
    const Text line = reader.ReadLine();
    ++lineNo;
    if (line.find('\n') != Text::npos && ++split.count == 1) split.first = lineNo;
    sink.Line(lineNo, line);
  }
  return split;
}

Text EditorLine(const Text& line) { return Cp866ToUtf8(line) + "\n"; }
