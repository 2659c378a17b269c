// mellork-memory import: every file is read twice, first to refuse it whole before the memory is
// touched, then to append it. A failure or Ctrl+C during the appending puts the memory back.
#include "conversation/memory_file.h"
#include "memory_tool/import_decoder.h"
#include "memory_tool/memory_appender.h"
#include "memory_tool/progress_bar.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"

namespace {

constexpr std::size_t kReadSize = 1 << 20;

struct ImportRequest {
  List<Text> files;
  SourceEncoding encoding = SourceEncoding::Utf8;
  bool replace = false;
  bool breakBefore = true;
};

ImportRequest ReadRequest(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {"--no-break", "--replace"}, {"--encoding"});
  options.ExpectOperands(1, static_cast<std::size_t>(-1));
  ImportRequest request;
  request.files = options.Operands();
  request.replace = options.Has("--replace");
  request.breakBefore = !options.Has("--no-break");
  const Text encoding = options.Value("--encoding", "utf-8");
  if (encoding == "cp866") request.encoding = SourceEncoding::Cp866;
  else if (encoding != "utf-8" && encoding != "UTF-8") FailUsage("unknown encoding '" + encoding + "' (utf-8 or cp866)");
  return request;
}

// The first pass: a refused character fails the import, naming its place.
class Checking : public ImportLines {
 public:
  explicit Checking(const Text& file) : file_(file) {}
  void Line(const Text&) override { ++lines; }
  void Refused(const RefusedCharacter& refused) override {
    FailTool(file_ + ":" + std::to_string(refused.line) + ":" + std::to_string(refused.column) + ": " +
             refused.why + "; nothing imported (--replace writes '?' for it)");
  }
  Count lines = 0;

 private:
  Text file_;
};

// The second pass; refused characters were replaced or failed the first pass.
class Appending : public ImportLines {
 public:
  explicit Appending(MemoryAppender& memory) : memory_(memory) {}
  void Line(const Text& line) override { memory_.Line(line); }
  void Refused(const RefusedCharacter&) override {}

 private:
  MemoryAppender& memory_;
};

void Decode(const Text& name, const ImportRequest& request, ImportLines& lines, ProgressBar& progress) {
  InputFile file(name);
  ImportDecoder decoder(request.encoding, request.replace, lines);
  Text buffer(kReadSize, '\0');
  for (;;) {
    StopIfInterrupted();
    const std::size_t got = file.Fill(buffer.data(), buffer.size());
    if (got == 0) break;
    decoder.Feed(buffer.data(), got);
    progress.Advance(got);
  }
  decoder.Finish();
}


std::uint64_t TotalSize(const List<Text>& files) {
  std::uint64_t total = 0;
  for (const Text& name : files) total += InputFile(name).Size();
  return total;
}

}  // namespace

int ImportCommand(const ToolArguments& arguments) {
  const ImportRequest request = ReadRequest(arguments);
  FileIsThere(kMemoryFileName);
  ProgressBar progress("importing", 2 * TotalSize(request.files));
  Count lines = 0;
  for (const Text& name : request.files) {
    Checking checking(name);
    Decode(name, request, checking, progress);
    lines += checking.lines;
  }
  MemoryAppender memory;
  Appending appending(memory);
  for (const Text& name : request.files) {
    if (request.breakBefore) memory.Line("---");
    Decode(name, request, appending, progress);
  }
  memory.Commit();
  WriteReportLine("imported " + std::to_string(lines) + (lines == 1 ? " line" : " lines") + " from " +
                  std::to_string(request.files.size()) + (request.files.size() == 1 ? " file" : " files") + " into " +
                  kMemoryFileName);
  return kStatusFine;
}
