// The text and list types that the conversation code and the shared runtime use instead of naming
// the standard library directly. text_types.h comes from the build's own folder: runtime/hosted/
// maps them onto the standard library, runtime/freestanding/ supplies small versions for the DOS
// build. Code written against them keeps to size, indexing, append, find, substr, comparison,
// push_back and clear.
#pragma once

#include <cstddef>

#include "text_types.h"

// Texts hold code page 866 bytes; this reads one as its unsigned value.
inline unsigned ByteAt(const Text& text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}
