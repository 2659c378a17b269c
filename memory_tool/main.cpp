// mellork-memory: the toolkit for the chat program's memory. It starts the same run-time services
// with a console of its own, whose reports go to standard error, and runs one command.
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_info.h"
#include "runtime/runtime_start.h"
#include "runtime/tool_output.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const ToolArguments& arguments);
};

const Command kCommands[] = {
    {"init", InitCommand},     {"import", ImportCommand}, {"export", ExportCommand},
    {"edit", EditCommand},     {"check", CheckCommand},   {"explain", ExplainCommand},
    {"replay", ReplayCommand}, {"cache", CacheCommand},
};

int RunCommand(const Command& command, const ToolArguments& arguments) {
  if (!AsksForHelp(arguments)) return command.run(arguments);
  ShowCommandUsage(command.name);
  return kStatusFine;
}

int RunTool(const ToolArguments& arguments) {
  if (arguments.empty()) FailUsage("missing command");
  const Text& name = arguments.front();
  if (name == "--help")
    ShowToolUsage();
  else if (name == "--version")
    ShowToolVersion();
  else {
    for (const Command& command : kCommands) {
      if (name != command.name) continue;
      return RunCommand(command, ToolArguments(arguments.begin() + 1, arguments.end()));
    }
    FailUsage("unknown command '" + name + "'");
  }
  return kStatusFine;
}

}  // namespace

int main(int argc, char** argv) {
  StartRuntimeWithConsole(argc, argv, ToolConsole);
  TakeOverStops();
  ExitTool(RunTool(ToolArguments(argv + 1, argv + argc)));
}
