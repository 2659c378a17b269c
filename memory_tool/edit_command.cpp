// mellork-memory edit: the memory opens in the user's editor as the text export writes, and goes
// back, once it changed and every character has a code page 866 form, as a whole new file renamed
// over the old one under the memory's lock, so a crash at any moment leaves the old memory or the
// new one. The chat program's writers see the new name after the lock and write there.
#include <algorithm>
#include <cctype>

#include "memory/memory_file.h"
#include "memory_tool/import_decoder.h"
#include "memory_tool/memory_text.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"
#include "runtime/tool_platform.h"

namespace {

constexpr std::uint64_t kLargeMemory = 50ull * 1024 * 1024;
constexpr std::size_t kBlockSize = 1024 * 1024;

// Takes a copy of every byte the reader passes on.
class Recording : public ByteSource {
 public:
  explicit Recording(ByteSource& source) : source_(source) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override {
    const std::size_t got = source_.Fill(buffer, capacity);
    bytes.append(buffer, got);
    return got;
  }
  Text bytes;

 private:
  ByteSource& source_;
};

class EditorText : public MemoryLineSink {
 public:
  void Line(Count, const Text& line) override { text += EditorLine(line); }
  Text text;
};

// The memory as it was read: all its bytes, to tell later whether another program changed it,
// and its lines in the editor's form.
struct Snapshot {
  Text bytes;
  Text text;
};

// The first letter of the answer typed, in small letters; a blank for an empty answer, 0 at the
// end of the input.
char Ask(const Text& question) {
  WriteMessageInPlace(question);
  Text answer;
  if (!platform::ReadAnswerLine(answer)) {
    WriteMessageLine("");
    return 0;
  }
  for (const char c : answer) {
    if (c != ' ') return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return ' ';
}

// True for edit again; the end of the input quits.
bool AskToEditAgain() {
  for (;;) {
    const char answer = Ask("(e)dit again, (q)uit without saving? ");
    if (answer == 'e' || answer == 'q' || answer == 0) return answer == 'e';
  }
}

// The edit file and the new memory while it is written: both go when the tool fails or stops,
// and the edit file when the command is done.
class EditFiles : public FailureUndo {
 public:
  EditFiles() { SetFailureUndo(this); }
  ~EditFiles() override { SetFailureUndo(nullptr); }
  EditFiles(const EditFiles&) = delete;
  EditFiles& operator=(const EditFiles&) = delete;

  void Undo() override {
    for (Text* name : {&editName, &newName}) {
      if (!name->empty()) platform::RemoveFile(*name);
      name->clear();
    }
  }
  Text editName;
  Text newName;
};

// A large memory takes a while to load and may be too much for the editor.
bool WantsToOpen(InputFile& file) {
  const std::uint64_t size = file.Size();
  if (size <= kLargeMemory) return true;
  const Text question = Text(kMemoryFileName) + " holds " + std::to_string(size >> 20) +
                        " MB; open it in the editor anyway? (y/n) ";
  return Ask(question) == 'y';
}

Snapshot TakeSnapshot(InputFile& file) {
  Recording recording(file);
  EditorText editor;
  const SplitLines split = ReadMemoryLines(recording, editor);
  if (split.count > 0) {
    FailTool("line " + std::to_string(split.first) + " holds line-feed bytes, which an editor " +
             "shows as more than one line; see 'mellork-memory check'");
  }
  char rest[4096];
  while (recording.Fill(rest, sizeof rest) > 0) StopIfInterrupted();
  return Snapshot{recording.bytes, editor.text};
}

void WriteFile(const Text& name, FileId file, const Text& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kBlockSize) {
    StopIfInterrupted();
    const std::size_t length = std::min(kBlockSize, bytes.size() - at);
    const RunError error = TheDisk().WriteAt(file, at, bytes.data() + at, length);
    if (error != RunError::None) FailOnFile(name, error);
  }
}

Text ReadAll(const Text& name) {
  InputFile file(name);
  Text bytes;
  char block[64 * 1024];
  for (std::size_t got; (got = file.Fill(block, sizeof block)) > 0;) bytes.append(block, got);
  return bytes;
}

void CreateEditFile(EditFiles& files, const Text& text) {
  FileId file = -1;
  const RunError error = platform::CreateEditFile(files.editName, file);
  if (error != RunError::None) FailOnFile(files.editName, error);
  WriteFile(files.editName, file, text);
  TheDisk().Close(file);
}

void RunEditor(const EditFiles& files) {
  int status = 0;
  if (!platform::RunEditor(files.editName, status)) FailTool("the editor could not be started");
  // A termination signal that ended the editor too ends the tool with its own status.
  StopIfInterrupted();
  if (status != 0) {
    FailTool("the editor ended with status " + std::to_string(status) +
             "; the memory is left as it was");
  }
}

// The edited text in the memory's form, and the characters it cannot hold, by line and column.
class EditedLines : public ImportLines {
 public:
  void Line(const Text& line) override {
    memory += line;
    memory += "\r\n";
    ++lines;
  }
  void Refused(const RefusedCharacter& refused) override {
    problems.push_back(std::to_string(refused.line) + ":" + std::to_string(refused.column) + ": " +
                       refused.why);
  }
  Text memory;
  Count lines = 0;
  List<Text> problems;
  Count plainForms = 0;
};

void Decode(const Text& edited, EditedLines& lines) {
  const PastedCharacters pasted = PastedCharacters::PlainFormsBeyondCp866;
  ImportDecoder decoder(SourceEncoding::Utf8, false, lines, pasted);
  decoder.Feed(edited.data(), edited.size());
  decoder.Finish();
  lines.plainForms = decoder.PlainForms().typographic + decoder.PlainForms().dropped;
}

bool Unchanged(FileId memory, const Text& bytes) {
  std::uint64_t size = 0;
  RunError error = TheDisk().Size(memory, size);
  if (error == RunError::None && size != bytes.size()) return false;
  Text block(kBlockSize, '\0');
  for (std::size_t at = 0; error == RunError::None && at < bytes.size();) {
    std::size_t got = 0;
    const std::size_t length = std::min(kBlockSize, bytes.size() - at);
    error = TheDisk().ReadAt(memory, at, block.data(), length, got);
    if (error != RunError::None) break;
    if (got == 0 || bytes.compare(at, got, block, 0, got) != 0) return false;
    at += got;
  }
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  return true;
}

// The memory's lock keeps every other writer out from the comparison to the rename; they find
// the new file under the name once they have the lock.
FileId LockUnchangedMemory(const Snapshot& before, EditFiles& files) {
  FileId memory = -1;
  RunError error = TheDisk().OpenForUpdate(kMemoryFileName, memory);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  bool same = false;
  error = TheDisk().LockExclusive(memory);
  if (error == RunError::None) error = TheDisk().StillNamed(memory, kMemoryFileName, same);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  if (same && Unchanged(memory, before.bytes)) return memory;
  const Text kept = files.editName;
  files.editName.clear();
  FailTool(Text(kMemoryFileName) + " was changed by another program while the editor was open; " +
           "it is left as it is, and the edited text is kept in " + kept);
}

void WriteBack(const Snapshot& before, const EditedLines& edited, EditFiles& files) {
  const FileId memory = LockUnchangedMemory(before, files);
  FileId file = -1;
  RunError error = platform::CreateFileBeside(kMemoryFileName, files.newName, file);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  WriteFile(files.newName, file, edited.memory);
  error = TheDisk().Sync(file);
  const RunError closed = TheDisk().Close(file);
  if (error == RunError::None) error = closed;
  if (error == RunError::None) error = platform::ReplaceFile(files.newName, kMemoryFileName);
  if (error != RunError::None) FailOnFile(files.newName, error);
  files.newName.clear();
  TheDisk().Close(memory);
}

void ReportWritten(const EditedLines& lines) {
  if (lines.plainForms > 0) {
    WarnTool(std::to_string(lines.plainForms) +
             " typographic character(s), pictograph(s) or invisible mark(s) written in their "
             "plain forms or dropped");
  }
  const Text count = std::to_string(lines.lines) + (lines.lines == 1 ? " line" : " lines");
  WarnTool(Text(kMemoryFileName) + " written, " + count);
}

// The editor runs again, on the same file, for as long as the user wants to mend what it cannot
// write back.
int EditUntilWritten(const Snapshot& before) {
  EditFiles files;
  CreateEditFile(files, before.text);
  for (;;) {
    RunEditor(files);
    const Text edited = ReadAll(files.editName);
    if (edited == before.text) {
      files.Undo();
      WarnTool("no change; the memory is left as it was");
      return kStatusFine;
    }
    EditedLines lines;
    Decode(edited, lines);
    if (lines.problems.empty()) {
      WriteBack(before, lines, files);
      files.Undo();
      ReportWritten(lines);
      return kStatusFine;
    }
    for (const Text& problem : lines.problems) WarnTool(problem);
    if (!AskToEditAgain()) {
      files.Undo();
      WarnTool("nothing written; the memory is left as it was");
      return kStatusFound;
    }
  }
}

}  // namespace

int EditCommand(const ToolArguments& arguments) {
  ToolOptions(arguments, {}, {}).ExpectOperands(0, 0);
  if (!platform::AtTerminal()) {
    FailTool(
        "edit needs a terminal on standard input and output for the editor; without one, "
        "use export and import");
  }
  RequireMemory();
  Snapshot before;
  {
    // Its shared lock goes with it, before the write-back takes the exclusive one.
    InputFile memory(kMemoryFileName);
    if (!WantsToOpen(memory)) {
      WarnTool("nothing opened");
      return kStatusFound;
    }
    before = TakeSnapshot(memory);
  }
  return EditUntilWritten(before);
}
