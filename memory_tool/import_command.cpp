// mellork-memory import: every file is read once, checked and turned into the memory's lines in a
// spool file; only when all of them passed is the spool appended to the memory, under its lock. So
// the memory gets exactly what was checked, and a failure, a signal or memory running out before
// the end puts the memory back as it was.
#include "conversation/memory_file.h"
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
  SourceEncoding encoding = SourceEncoding::Utf8;
  bool replace = false;
  bool breakBefore = true;
  PastedCharacters pasted = PastedCharacters::PlainForms;
};

ImportRequest ReadRequest(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {"--no-break", "--replace", "--strict"}, {"--encoding"});
  options.ExpectOperands(1, static_cast<std::size_t>(-1));
  ImportRequest request;
  request.files = options.Operands();
  request.replace = options.Has("--replace");
  request.breakBefore = !options.Has("--no-break");
  if (options.Has("--strict")) request.pasted = PastedCharacters::Refused;
  const Text encoding = options.Value("--encoding", "utf-8");
  if (encoding == "cp866") request.encoding = SourceEncoding::Cp866;
  else if (encoding != "utf-8" && encoding != "UTF-8") FailUsage("unknown encoding '" + encoding + "' (utf-8 or cp866)");
  return request;
}

Text Plural(Count count, const Text& one, const Text& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The refused characters of all files: the first ones with their places, the rest counted.
class Refusals {
 public:
  void Add(const Text& file, const RefusedCharacter& refused) {
    if (++count_ > kRefusalsTold) return;
    WarnTool(file + ":" + std::to_string(refused.line) + ":" + std::to_string(refused.column) +
             ": " + refused.why);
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
  Spooling(ImportSpool& spool, Refusals& refusals, const Text& file, bool breakBefore)
      : spool_(spool), refusals_(refusals), file_(file), breakBefore_(breakBefore) {}
  void Line(const Text& line) override {
    if (lines++ == 0 && breakBefore_) Spool("---");
    Spool(line);
  }
  void Refused(const RefusedCharacter& refused) override { refusals_.Add(file_, refused); }
  Count lines = 0;

 private:
  void Spool(const Text& line) {
    if (!refusals_.Any()) spool_.Line(line);
  }

  ImportSpool& spool_;
  Refusals& refusals_;
  Text file_;
  bool breakBefore_;
};

struct ImportCounts {
  Count lines = 0;
  PlainFormCounts plainForms;
};

void SpoolFile(const Text& name, const ImportRequest& request, Spooling& lines,
               ImportCounts& counts, ProgressBar& progress) {
  InputFile file(name);
  ImportDecoder decoder(request.encoding, request.replace, lines, request.pasted);
  Text buffer(kReadSize, '\0');
  for (;;) {
    StopIfInterrupted();
    const std::size_t got = file.Fill(buffer.data(), buffer.size());
    if (got == 0) break;
    decoder.Feed(buffer.data(), got);
    progress.Advance(got);
  }
  decoder.Finish();
  counts.lines += lines.lines;
  counts.plainForms.typographic += decoder.PlainForms().typographic;
  counts.plainForms.dropped += decoder.PlainForms().dropped;
  if (lines.lines == 0) WarnTool(name + ": no lines; nothing written for it");
}

// The spool's bytes go to the memory; the bar's second half follows them.
void AppendSpool(ImportSpool& spool, std::uint64_t sourceSize, ProgressBar& progress) {
  MemoryAppender memory;
  Text buffer(kReadSize, '\0');
  for (std::uint64_t offset = 0; offset < spool.Size();) {
    StopIfInterrupted();
    const std::size_t got = spool.Read(offset, buffer.data(), buffer.size());
    memory.Append(buffer.data(), got);
    offset += got;
    progress.Advance(got * sourceSize / spool.Size());
  }
  StopIfInterrupted();
  memory.Commit();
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

void ReportImport(const ImportCounts& counts, std::size_t files) {
  WriteReportLine("imported " + Plural(counts.lines, "line", "lines") + " from " +
                  Plural(static_cast<Count>(files), "file", "files") + " into " + kMemoryFileName);
  const PlainFormCounts& plain = counts.plainForms;
  if (plain.typographic > 0) {
    WriteReportLine(Plural(plain.typographic, "typographic character", "typographic characters") +
                    " written in plain form (--strict refuses them)");
  }
  if (plain.dropped > 0) {
    WriteReportLine(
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
    Spooling lines(spool, refusals, name, request.breakBefore);
    SpoolFile(name, request, lines, counts, progress);
  }
  refusals.FailIfAny();
  spool.Finish();
  if (spool.Size() > 0) AppendSpool(spool, sourceSize, progress);
  SetFailureNote("");
  ReportImport(counts, request.files.size());
  return kStatusFine;
}
