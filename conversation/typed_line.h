// A line typed at the keyboard, as the conversation takes it.
#pragma once

#include "runtime/text.h"

// Reads a line after the prompt; a typed end mark 0x1A becomes a blank, so that neither file can
// ever hold one inside a line.
Text ReadTypedLine(const Text& prompt);
