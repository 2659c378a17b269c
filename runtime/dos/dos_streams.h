// Standard input and output as DOS handles 0 and 1, for the redirected console.
#pragma once

#include "runtime/stream_console.h"

class DosStreams : public StandardStreams {
 public:
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override;
  RunError WriteOutput(const char* data, std::size_t length) override;
};
