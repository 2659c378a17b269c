// mellork-memory import: every file is read once, in its format, checked and turned into the
// memory's lines in a spool file; only when all of them passed is the spool appended to the memory,
// under its lock (or shown, with --dry-run). So the memory gets exactly what was checked, and a
// failure, a signal or memory running out before the end puts the memory back as it was.
#include <optional>

#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "memory_tool/formatted_file.h"
#include "memory_tool/import_decoder.h"
#include "memory_tool/import_spool.h"
#include "memory_tool/memory_appender.h"
#include "memory_tool/progress_bar.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "runtime/tool_output.h"
#include "runtime/tool_platform.h"

namespace {

constexpr std::size_t kReadSize = 1 << 20;
constexpr Count kRefusalsTold = 20;

struct ImportRequest {
  List<Text> files;
  FormatRequest format;
  bool replace = false;
  bool breakBefore = true;
  bool dryRun = false;
  PastedCharacters pasted = PastedCharacters::PlainForms;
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
  const ToolOptions options(arguments, {"--no-break", "--replace", "--strict", "--dry-run"},
                            {"--encoding", "--format", "--gap"});
  options.ExpectOperands(1, static_cast<std::size_t>(-1));
  ImportRequest request;
  request.files = options.Operands();
  request.replace = options.Has("--replace");
  request.breakBefore = !options.Has("--no-break");
  request.dryRun = options.Has("--dry-run");
  if (options.Has("--strict")) request.pasted = PastedCharacters::Refused;
  request.format.charset = CharsetNamed(options.Value("--encoding", "utf-8"));
  const Text format = options.Value("--format", "auto");
  const std::optional<ImportFormat> named = FormatNamed(format);
  if (!named) FailUsage("unknown format '" + format + "' (" + FormatNames() + ")");
  request.format.format = *named;
  request.format.gapSeconds = GapSeconds(options);
  return request;
}

Text Plural(Count count, const Text& one, const Text& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The refused characters of all files: the first ones with their places, the rest counted.
class Refusals {
 public:
  void Add(const Text& message) {
    if (++count_ <= kRefusalsTold) WarnTool(message);
  }
  bool Any() const { return count_ > 0; }
  void FailIfAny() const {
    if (!Any()) return;
    if (count_ > kRefusalsTold) WarnTool("and " + std::to_string(count_ - kRefusalsTold) + " more");
    FailTool(Plural(count_, "character", "characters") +
             " refused (--replace writes '?' for each)");
  }

 private:
  Count count_ = 0;
};

// The lines of one file into the spool, after a break when the file has any line. Once a
// character was refused nothing will be written, so the spool is spared the rest.
class Spooling : public ImportLines {
 public:
  Spooling(ImportSpool& spool, Refusals& refusals, const Text& name, const FormattedFile& file,
           bool breakBefore)
      : spool_(spool), refusals_(refusals), name_(name), file_(file), breakBefore_(breakBefore) {}
  void Line(const Text& line) override {
    if (lines++ == 0 && breakBefore_) Spool(kRunSeparator);
    Spool(line);
  }
  void Refused(const RefusedCharacter& refused) override {
    const bool invalid = refused.why.rfind("invalid UTF-8", 0) == 0;
    refusals_.Add(name_ + ":" + file_.Place(refused.line, refused.column) + ": " + refused.why +
                  (invalid ? file_.CharsetHint() : ""));
  }
  Count lines = 0;

 private:
  void Spool(const Text& line) {
    if (!refusals_.Any()) spool_.Line(line);
  }

  ImportSpool& spool_;
  Refusals& refusals_;
  Text name_;
  const FormattedFile& file_;
  bool breakBefore_;
};

struct ImportCounts {
  Count lines = 0;
  PlainFormCounts plainForms;
  List<Text> fileReports;
};

void SpoolFile(const Text& name, const ImportRequest& request, ImportSpool& spool,
               Refusals& refusals, ImportCounts& counts, ProgressBar& progress) {
  FormattedFile file(name, request.format);
  Spooling lines(spool, refusals, name, file, request.breakBefore);
  ImportDecoder decoder(file.Encoding(), request.replace, lines, request.pasted);
  Text buffer(kReadSize, '\0');
  for (;;) {
    StopIfInterrupted();
    const std::size_t got = file.Fill(buffer.data(), buffer.size());
    if (got == 0) break;
    decoder.Feed(buffer.data(), got);
    progress.Advance(got);
  }
  decoder.Finish();
  const Count said = lines.lines - file.RunBreaks();
  counts.lines += said;
  counts.plainForms.typographic += decoder.PlainForms().typographic;
  counts.plainForms.dropped += decoder.PlainForms().dropped;
  counts.fileReports.push_back(file.Report(said));
  if (lines.lines == 0) WarnTool(name + ": no lines; nothing written for it");
}

// Calls show for each line of the spool, in order; the bar's second half follows the bytes.
template <typename Show>
void ReadSpool(ImportSpool& spool, std::uint64_t sourceSize, ProgressBar& progress, Show show) {
  Text buffer(kReadSize, '\0');
  for (std::uint64_t offset = 0; offset < spool.Size();) {
    StopIfInterrupted();
    const std::size_t got = spool.Read(offset, buffer.data(), buffer.size());
    show(buffer.data(), got);
    offset += got;
    progress.Advance(got * sourceSize / spool.Size());
  }
  StopIfInterrupted();
}

void AppendSpool(ImportSpool& spool, std::uint64_t sourceSize, ProgressBar& progress) {
  MemoryAppender memory;
  ReadSpool(spool, sourceSize, progress,
            [&memory](const char* data, std::size_t length) { memory.Append(data, length); });
  memory.Commit();
}

// --dry-run: the spool's lines on standard output, as export would show them.
void ShowSpool(ImportSpool& spool, std::uint64_t sourceSize, ProgressBar& progress) {
  Text pending;
  ReadSpool(spool, sourceSize, progress, [&pending](const char* data, std::size_t length) {
    pending.append(data, length);
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find("\r\n", start)) != Text::npos; start = end + 2) {
      WriteDataLine(pending.substr(start, end - start));
    }
    pending = pending.substr(start);
  });
}

std::uint64_t TotalSize(const List<Text>& files) {
  std::uint64_t total = 0;
  for (const Text& name : files) total += InputFile(name).Size();
  return total;
}

// Reading the memory into itself would never end, and another descriptor's lock on it would wait
// for the appender's own.
void RefuseTheMemoryItself(const List<Text>& files) {
  for (const Text& name : files) {
    if (platform::SameFile(name, kMemoryFileName)) {
      FailTool(name + ": this is the memory " + kMemoryFileName +
               " itself, which cannot be imported into itself");
    }
  }
}

void ReportImport(const ImportCounts& counts, const ImportRequest& request) {
  // With --dry-run the lines own standard output, so the report goes beside them.
  auto report = request.dryRun ? WriteMessageLine : WriteReportLine;
  for (const Text& line : counts.fileReports) report(line);
  report(Text(request.dryRun ? "would import " : "imported ") +
         Plural(counts.lines, "line", "lines") + " from " +
         Plural(static_cast<Count>(request.files.size()), "file", "files") + " into " +
         kMemoryFileName);
  const PlainFormCounts& plain = counts.plainForms;
  if (plain.typographic > 0) {
    report(Plural(plain.typographic, "typographic character", "typographic characters") +
           " written in plain form (--strict refuses them)");
  }
  if (plain.dropped > 0) {
    report(
        Plural(plain.dropped, "pictograph or invisible mark", "pictographs and invisible marks") +
        " dropped (--strict refuses them)");
  }
}

}  // namespace

int ImportCommand(const ToolArguments& arguments) {
  const ImportRequest request = ReadRequest(arguments);
  SetFailureNote("nothing imported");
  FileIsThere(kMemoryFileName);
  RefuseTheMemoryItself(request.files);
  const std::uint64_t sourceSize = TotalSize(request.files);
  ProgressBar progress("importing", 2 * sourceSize);
  ImportSpool spool;
  Refusals refusals;
  ImportCounts counts;
  for (const Text& name : request.files) {
    SpoolFile(name, request, spool, refusals, counts, progress);
  }
  refusals.FailIfAny();
  spool.Finish();
  if (request.dryRun)
    ShowSpool(spool, sourceSize, progress);
  else if (spool.Size() > 0)
    AppendSpool(spool, sourceSize, progress);
  SetFailureNote("");
  ReportImport(counts, request);
  return kStatusFine;
}
