// The break rule, the one test of the memory's lines that takes code.
#include "memory/memory_format.h"

bool IsDialogueBreak(const Text& line) { return line.empty() || line == kRunSeparator; }
