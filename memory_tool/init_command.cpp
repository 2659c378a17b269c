// mellork-memory init: the starter memory lies in share/mellork/ beside the program's bin/ folder,
// in the build tree as in an installed copy, so one rule finds it wherever the program stands;
// CMake compiles in the way from the one folder to the other.
#include "conversation/memory_file.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"
#include "runtime/tool_platform.h"

namespace {

constexpr std::size_t kReadSize = 1 << 16;

Text StarterMemoryName() {
  const Text folder = platform::ProgramFolder();
  if (folder.empty()) FailTool("cannot tell where the program lies, so the starter memory cannot be found");
  return folder + "/" + MELLORK_STARTER_FOLDER + "/" + kMemoryFileName;
}

Text ReadWhole(const Text& name) {
  InputFile file(name);
  Text contents;
  Text buffer(kReadSize, '\0');
  for (std::size_t got; (got = file.Fill(buffer.data(), buffer.size())) > 0;) contents.append(buffer, 0, got);
  return contents;
}

// The file is created and checked under the lock to be empty, so a memory that another program
// made in the meantime is never written over.
void WriteNewMemory(const Text& contents) {
  Disk& disk = TheDisk();
  FileId file = -1;
  RunError error = disk.OpenForUpdate(kMemoryFileName, file);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  std::uint64_t size = 0;
  error = disk.LockExclusive(file);
  if (error == RunError::None) error = disk.Size(file, size);
  if (error == RunError::None && size > 0) {
    disk.Close(file);
    FailTool(Text(kMemoryFileName) + " appeared meanwhile; it was left as it is");
  }
  if (error == RunError::None) error = disk.WriteAt(file, 0, contents.data(), contents.size());
  if (error == RunError::None) error = disk.Sync(file);
  if (error != RunError::None) disk.Truncate(file, 0);
  disk.Close(file);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
}

}  // namespace

int InitCommand(const ToolArguments& arguments) {
  ToolOptions(arguments, {}, {}).ExpectOperands(0, 0);
  if (FileIsThere(kMemoryFileName)) {
    WarnTool(Text(kMemoryFileName) + " is here already; init writes only where there is none");
    return kStatusFound;
  }
  WriteNewMemory(ReadWhole(StarterMemoryName()));
  WriteReportLine(Text("the starter memory is now ") + kMemoryFileName + "; start mellork here to talk");
  return kStatusFine;
}
