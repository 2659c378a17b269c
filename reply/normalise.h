// The normalised form in which every text is compared: separators become single spaces, a repeated
// byte is dropped, the ends are trimmed and letters become capitals.
#pragma once

#include "runtime/text.h"

Text NormalizeText(const Text& text);
// Replaces every byte of the caller's text by its capital, in place, and returns the text.
Text& UpcaseText(Text& text);
// The capital of a code page 866 byte; a byte without one is returned unchanged.
unsigned UpcaseChar(unsigned byte);
