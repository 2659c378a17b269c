// The text operations whose edge rules the conversation code relies on.
#pragma once

#include "runtime/text.h"

// Without the blanks (0x20 only) at the start, or at the end.
Text TrimLeft(const Text& text);
Text TrimRight(const Text& text);
// a to z become A to Z; every other byte stays.
Text UpcaseLatin(const Text& text);
// True when pattern occurs in text; never in an empty text, even for an empty pattern.
bool ContainsText(const Text& text, const Text& pattern);
