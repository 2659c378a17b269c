// The usage and version texts of mellork-memory.
#pragma once

#include "runtime/text.h"

void ShowToolUsage();
// The usage of one command; false when there is no such command.
bool ShowCommandUsage(const Text& command);
void ShowToolVersion();
