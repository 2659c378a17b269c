// The usage and version texts of mellork-memory.
#pragma once

void ShowToolUsage();
void ShowToolVersion();
