// Standard input and output as plain descriptors 0 and 1, and the whole-buffer write that the
// terminal screen uses as well.
#pragma once

#include "runtime/stream_console.h"

// Writes every byte, waiting on a descriptor inherited in non-blocking mode.
RunError WriteAll(int fd, const char* data, std::size_t length);

class PosixStreams : public StandardStreams {
 public:
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override;
  RunError WriteOutput(const char* data, std::size_t length) override;
};
