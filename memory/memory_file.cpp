// The memory file operations over the channel services.
#include "memory/memory_file.h"

#include "runtime/channels.h"

// Each call opens the memory on a free channel of its own, so no read position carries over; only
// HoldMemoryForReading leaves its channel open, for the caller to close.
const char kMemoryFileName[] = "CHATDATA.TXT";

void RememberLine(const Text& line) {
  const Channel memoryChannel = FreeChannel();
  OpenForAppending(kMemoryFileName, memoryChannel);
  WriteChannelLine(memoryChannel, line);
  CloseChannel(memoryChannel);
}

Channel HoldMemoryForReading() {
  const Channel heldChannel = FreeChannel();
  HoldForReading(kMemoryFileName, heldChannel);
  return heldChannel;
}

Count ReadingPass(MemoryLineStep& step) {
  const Channel memoryChannel = FreeChannel();
  Count lineNo = 0;
  OpenForReading(kMemoryFileName, memoryChannel);
  while (!AtEndOfFile(memoryChannel)) {
    // Counted before the step sees the line, so an empty file returns 0 without a Take.
    ++lineNo;
    Text memoryLine = ReadChannelLine(memoryChannel);
    step.Take(lineNo, memoryLine);
  }
  CloseChannel(memoryChannel);
  return lineNo;
}

Text FetchLine(Count k) {
  const Channel memoryChannel = FreeChannel();
  OpenForReading(kMemoryFileName, memoryChannel);
  Text line;
  // Reads from the top, keeping the last line: k = 3 reads three. The end isn't tested, so k must
  // come from a pass over the same file.
  for (Count i = 0; i < k; ++i) line = ReadChannelLine(memoryChannel);
  CloseChannel(memoryChannel);
  return line;
}
