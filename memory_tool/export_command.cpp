// mellork-memory export: the lines come from the runtime's line reader, so they are exactly the
// lines the chat program reads; a line holding line-feed bytes cannot keep its bounds in LF text.
#include "conversation/memory_file.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"

int ExportCommand(const ToolArguments& arguments) {
  ToolOptions(arguments, {}, {}).ExpectOperands(0, 0);
  InputFile file(kMemoryFileName);
  LineReader reader(file);
  Count splitLines = 0;
  while (!reader.AtEnd()) {
    StopIfInterrupted();
    const Text line = reader.ReadLine();
    if (line.find('\n') != Text::npos) ++splitLines;
    WriteDataLine(line);
  }
  if (splitLines > 0) {
    WarnTool(std::to_string(splitLines) + " line(s) hold line-feed bytes and come out split; see 'mellork-memory check'");
  }
  return kStatusFine;
}
