// The dialogue memory CHATDATA.TXT: appending one whole line, a reading pass over every line from
// the first, and fetching line k. The file is opened for one operation and closed at once.
#pragma once

#include "runtime/channels.h"
#include "runtime/text.h"

extern const char kMemoryFileName[];

// Appends the line and a line end.
void RememberLine(const Text& line);

class MemoryLineStep {
 public:
  virtual ~MemoryLineStep() = default;
  // Line lineNo of the memory, numbered from 1; the step may change its copy of the line.
  virtual void Take(Count lineNo, Text& memoryLine) = 0;
};

// Opens the memory for reading and keeps it open, under its shared lock, until the channel is
// closed: the reading passes and the fetch of one exchange then see one file, since no line can be
// appended and no new file put in its place between them.
Channel HoldMemoryForReading();

// Hands every line to the step in file order; returns the number of lines N.
Count ReadingPass(MemoryLineStep& step);

// Line k, for 0 <= k < N; the empty text for k = 0.
Text FetchLine(Count k);
