// The command-line tail: the program's arguments as one code page 866 text.
#pragma once

#include "runtime/text.h"

// Set once at start by the platform: the arguments joined by single blanks.
void SetCommandArguments(const Text& arguments);
// The arguments exactly as given, for the program's own options.
const Text& CommandArguments();
// The tail as the program takes a name from it: leading blanks gone, a to z in capitals.
Text CommandTail();
