// mellork-memory init: the starter memory lies in share/mellork/ beside the program's bin/ folder,
// in the build tree as in an installed copy, so one rule finds it wherever the program stands;
// CMake compiles in the way from the one folder to the other.
#include "memory/memory_file.h"
#include "memory_tool/candidate_counter.h"
#include "memory_tool/memory_appender.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"
#include "runtime/tool_platform.h"

namespace {

Text StarterMemoryName() {
  const Text folder = platform::ProgramFolder();
  if (folder.empty())
    FailTool("cannot tell where the program lies, so the starter memory cannot be found");
  return folder + "/" + MELLORK_STARTER_FOLDER + "/" + kMemoryFileName;
}

struct MemoryContents {
  Count lines = 0;
  Count candidates = 0;
};

MemoryContents ReadMemoryContents(MemoryAppender& memory) {
  LineReader reader(memory.Contents());
  MemoryContents contents;
  CandidateCounter counter;
  for (; !reader.AtEnd(); ++contents.lines) {
    StopIfInterrupted();
    counter.Take(reader.ReadLine());
  }
  contents.candidates = counter.Candidates();
  return contents;
}

// A memory with any candidate answer is the user's own: init says so and leaves it as it is.
bool RefusedForItsAnswers(const MemoryContents& contents) {
  if (contents.candidates == 0) return false;
  WarnTool(Text(kMemoryFileName) + " is here already, with " + std::to_string(contents.candidates) +
           (contents.candidates == 1 ? " candidate answer" : " candidate answers") +
           "; init adds the starter memory only where no line can answer");
  return true;
}

}  // namespace

// A memory with no line that can answer only ever gives empty answers, so the starter memory goes
// after its lines. It is read under the appender's lock, so that no line the chat program or an
// import appends can come in between the reading and the appending.
int InitCommand(const ToolArguments& arguments) {
  ToolOptions(arguments, {}, {}).ExpectOperands(0, 0);
  FileIsThere(kMemoryFileName);
  // The starter memory first: without it the appender would have made an empty memory for nothing.
  InputFile starter(StarterMemoryName());
  MemoryAppender memory;
  const MemoryContents contents = ReadMemoryContents(memory);
  if (RefusedForItsAnswers(contents)) return kStatusFound;
  if (contents.lines > 0) {
    WriteReportLine(Text(kMemoryFileName) +
                    " has no line that can answer, so Mellork could only give empty answers; " +
                    "the starter memory is added after its " + std::to_string(contents.lines) +
                    (contents.lines == 1 ? " line" : " lines"));
  }
  LineReader reader(starter);
  while (!reader.AtEnd()) {
    StopIfInterrupted();
    const Text line = reader.ReadLine() + "\r\n";
    memory.Append(line.data(), line.size());
  }
  memory.Commit();
  WriteReportLine(Text("the starter memory is now in ") + kMemoryFileName +
                  "; start mellork here to talk");
  return kStatusFine;
}
