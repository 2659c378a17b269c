// Lines that come from the user, as the conversation takes them.
#pragma once

#include "runtime/text.h"

// The text with every end mark 0x1A turned into a blank, so that neither file can ever hold one
// inside a line.
Text WithoutEndMarks(const Text& text);
// Reads a line after the prompt, without end marks.
Text ReadTypedLine(const Text& prompt);
