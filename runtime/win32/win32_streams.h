// Standard input and output as the Win32 standard handles, for the redirected console.
// A missing handle reads as an empty input and swallows output, as /dev/null does on POSIX.
#pragma once

#include "runtime/stream_console.h"

class Win32Streams : public StandardStreams {
 public:
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override;
  RunError WriteOutput(const char* data, std::size_t length) override;
};
