// Standard input and output as plain descriptors 0 and 1.
#pragma once

#include "runtime/stream_console.h"

class PosixStreams : public StandardStreams {
 public:
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override;
  RunError WriteOutput(const char* data, std::size_t length) override;
};
