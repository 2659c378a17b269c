// Characters of pasted text that the memory cannot hold as they are, and what import writes for
// them instead: typographic quotes, dashes, the ellipsis and spaces in their plain forms,
// pictographs and invisible marks dropped. One table holds them all, so a new kind of character
// is one more row of it.
#pragma once

#include "runtime/text.h"

enum class PlainFormKind {
  Typographic,  // written in its plain form
  Dropped,      // a pictograph or an invisible mark, written as nothing
};

struct PlainForm {
  const char* text;  // code page 866 bytes; empty for a dropped character
  PlainFormKind kind;
};

// The plain form of a Unicode character, or nullptr when it has none. A character with both a code
// page 866 form and a plain one (the no-break space, which the memory would take for a letter)
// takes the plain form.
const PlainForm* FindPlainForm(char32_t codePoint);
