// A file's bytes in a named character set, converted to UTF-8 by the system's converter. Only the
// platform folders that build the toolkit implement it.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/text.h"

namespace platform {

enum class Conversion { Done, UnknownCharset, InvalidInput };

// On InvalidInput, failedAt is the offset of the first byte the character set gives no meaning;
// a sequence cut off by the end of the input is dropped.
Conversion ConvertToUtf8(const Text& charset, std::string_view bytes, Text& utf8,
                         std::size_t& failedAt);

}  // namespace platform
