// The memory as an editor shows it: one line of UTF-8 text ended by LF for each line the chat
// program reads, read by the runtime's own line reader. export writes this text and edit opens it,
// so their line numbers are those of check and explain.
#pragma once

#include "runtime/line_reader.h"
#include "runtime/text.h"

class MemoryLineSink {
 public:
  virtual ~MemoryLineSink() = default;
  // Line lineNo from 1, in code page 866.
  virtual void Line(Count lineNo, const Text& line) = 0;
};

// The lines that hold line-feed bytes, which an editor shows as more than one line.
struct SplitLines {
  Count count = 0;
  Count first = 0;  // the number of the first one; 0 for none
};

// Hands every line to the sink.
SplitLines ReadMemoryLines(ByteSource& source, MemoryLineSink& sink);
// The text of one line in the editor's form.
Text EditorLine(const Text& line);
