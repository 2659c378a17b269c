// Files that are not UTF-8: where the first broken sequence lies, and which character sets the
// bytes most likely are, for the hint of the refusal.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/text.h"

struct TextPlace {
  Count line = 1;    // from 1; LF, CR LF and CR end lines
  Count column = 1;  // in characters, from 1
};

// The place of the first byte that is not part of valid UTF-8, if there is one.
std::optional<TextPlace> FirstInvalidUtf8(std::string_view bytes);
// The likeliest character sets first, by the names --encoding takes; empty when none fits.
List<Text> LikelyCharsets(std::string_view bytes);
// "; it may be windows-1251 (or cp866): try --encoding windows-1251", or empty.
Text CharsetHint(std::string_view bytes);
