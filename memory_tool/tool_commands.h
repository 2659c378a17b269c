// The commands of mellork-memory. Each takes the arguments after its name and returns the exit
// status; main picks the command and starts the runtime for it.
#pragma once

#include "memory_tool/tool_options.h"

int ImportCommand(const ToolArguments& arguments);
int InitCommand(const ToolArguments& arguments);
int ExportCommand(const ToolArguments& arguments);
int EditCommand(const ToolArguments& arguments);
int CheckCommand(const ToolArguments& arguments);
int ExplainCommand(const ToolArguments& arguments);
int ReplayCommand(const ToolArguments& arguments);
int CacheCommand(const ToolArguments& arguments);
