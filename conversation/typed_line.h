// Lines that come from the user, as the conversation takes them.
#pragma once

#include "runtime/text.h"

// The text with every end mark 0x1A turned into a blank, so that neither file can ever hold one
// inside a line.
Text WithoutEndMarks(const Text& text);
// A name from the command line, where any byte may come: CR and LF become blanks like end marks,
// so that the name cannot end the transcript's header early and add lines of its own after it.
Text NameFromCommandLine(const Text& tail);
// A line that comes some other way (the toolkit's explain) as the keyboard read would give it: its
// NUL bytes dropped, its first 255 bytes, end marks made blanks.
Text AsTypedLine(const Text& text);
// Reads a line after the prompt, without end marks.
Text ReadTypedLine(const Text& prompt);
