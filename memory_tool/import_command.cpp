// mellork-memory import: every file is read twice, first to refuse it whole before the memory is
// touched, then to append it. A failure or Ctrl+C during the appending puts the memory back.
#include <optional>

#include "conversation/memory_file.h"
#include "memory_tool/formatted_file.h"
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
  FormatRequest format;
  bool replace = false;
  bool breakBefore = true;
  bool dryRun = false;
};

std::optional<std::int64_t> GapSeconds(const ToolOptions& options) {
  const Text unset(1, '\0');  // no argument holds a NUL
  const Text gap = options.Value("--gap", unset);
  if (gap == unset) return std::nullopt;
  if (gap.empty() || gap.size() > 9 || gap.find_first_not_of("0123456789") != Text::npos) {
    FailUsage("--gap takes a number of seconds, not '" + gap + "'");
  }
  return std::stoll(gap);
}

ImportRequest ReadRequest(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {"--no-break", "--replace", "--dry-run"},
                            {"--encoding", "--format", "--gap"});
  options.ExpectOperands(1, static_cast<std::size_t>(-1));
  ImportRequest request;
  request.files = options.Operands();
  request.replace = options.Has("--replace");
  request.breakBefore = !options.Has("--no-break");
  request.dryRun = options.Has("--dry-run");
  request.format.charset = CharsetNamed(options.Value("--encoding", "utf-8"));
  const Text format = options.Value("--format", "auto");
  const std::optional<ImportFormat> named = FormatNamed(format);
  if (!named) FailUsage("unknown format '" + format + "' (" + FormatNames() + ")");
  request.format.format = *named;
  request.format.gapSeconds = GapSeconds(options);
  return request;
}

// The first pass: a refused character fails the import, naming its place.
class Checking : public ImportLines {
 public:
  Checking(const Text& name, const FormattedFile& file) : name_(name), file_(file) {}
  void Line(const Text&) override { ++lines; }
  void Refused(const RefusedCharacter& refused) override {
    const bool invalid = refused.why.rfind("invalid UTF-8", 0) == 0;
    FailTool(name_ + ":" + file_.Place(refused.line, refused.column) + ": " + refused.why +
             (invalid ? file_.CharsetHint() : "") +
             "; nothing imported (--replace writes '?' for it)");
  }
  Count lines = 0;

 private:
  Text name_;
  const FormattedFile& file_;
};

// The second pass of --dry-run shows the lines instead.
class Showing : public ImportLines {
 public:
  void Line(const Text& line) override { WriteDataLine(line); }
  void Refused(const RefusedCharacter&) override {}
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

void Decode(FormattedFile& file, const ImportRequest& request, ImportLines& lines,
            ProgressBar& progress) {
  ImportDecoder decoder(file.Encoding(), request.replace, lines);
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

void PassAll(const ImportRequest& request, ImportLines& lines, ProgressBar& progress) {
  for (const Text& name : request.files) {
    if (request.breakBefore) lines.Line("---");
    FormattedFile file(name, request.format);
    Decode(file, request, lines, progress);
  }
}

void Report(const Text& line, const ImportRequest& request) {
  if (request.dryRun) WriteMessageLine(line);
  else WriteReportLine(line);
}

}  // namespace

int ImportCommand(const ToolArguments& arguments) {
  const ImportRequest request = ReadRequest(arguments);
  FileIsThere(kMemoryFileName);
  ProgressBar progress("importing", 2 * TotalSize(request.files));
  Count lines = 0;
  List<Text> reports;
  for (const Text& name : request.files) {
    FormattedFile file(name, request.format);
    Checking checking(name, file);
    Decode(file, request, checking, progress);
    lines += checking.lines - file.RunBreaks();
    reports.push_back(file.Report(checking.lines - file.RunBreaks()));
  }
  if (request.dryRun) {
    Showing showing;
    PassAll(request, showing, progress);
  } else {
    MemoryAppender memory;
    Appending appending(memory);
    PassAll(request, appending, progress);
    memory.Commit();
  }
  for (const Text& report : reports) Report(report, request);
  Report(Text(request.dryRun ? "would import " : "imported ") + std::to_string(lines) +
             (lines == 1 ? " line" : " lines") + " from " + std::to_string(request.files.size()) +
             (request.files.size() == 1 ? " file" : " files") + " into " + kMemoryFileName,
         request);
  return kStatusFine;
}
