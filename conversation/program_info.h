// The build identification and the program's own options, --help and --version.
#pragma once

#include "runtime/text.h"

extern const char kBuildNumber[];
extern const char kBuildDate[];

// Shows the usage or the version when the arguments ask for it; false otherwise.
bool ShowProgramInfo(const Text& arguments);
