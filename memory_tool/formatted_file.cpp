/*
 * Turns one named file into the bytes the import decoder reads. The constructor settles the
 * format, from the request or from a sample of the file's head, and either leaves the file open
 * for streaming or has ReadWhole load, convert, check and parse it. Fill then serves the sample
 * and the rest of the stream, the converted plain text, or the lines of the parsed runs. Whether
 * stream_ is still held and whether fromReader_ is set decide among these, and served_ is the
 * position in the part held in memory.
 */
#include "memory_tool/formatted_file.h"

#include <algorithm>
#include <cstring>

#include "memory_tool/chat_json_format.h"
#include "memory_tool/encoding_hint.h"
#include "memory_tool/tool_exit.h"
#include "runtime/charset_conversion.h"

namespace {

constexpr std::size_t kHeadSize = 1 << 16;

// A spelling not listed here is left to the system's converter, and plain text under it is read
// whole instead of streamed.
bool IsUtf8Name(const Text& name) {
  return name == "utf-8" || name == "UTF-8" || name == "utf8" || name == "UTF8";
}
bool IsCp866Name(const Text& name) {
  return name == "cp866" || name == "CP866" || name == "ibm866" || name == "IBM866";
}

Text ReadAll(InputFile& file, Text bytes = {}) {
  const std::size_t start = bytes.size();
  // The extra byte leaves room for the Fill that finds the end: a file of 100 bytes gets 101, and
  // the last call returns 0 without the buffer being doubled. It also keeps the size above zero,
  // so doubling works for a file that grew past its stated size.
  bytes.resize(std::max<std::size_t>(start, static_cast<std::size_t>(file.Size())) + 1);
  std::size_t filled = start;
  for (;;) {
    StopIfInterrupted();
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t got = file.Fill(bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

Text Counted(Count count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

Text CharsetNamed(const Text& name) {
  if (IsUtf8Name(name)) return {};
  Text utf8;
  std::size_t failedAt = 0;
  // The trial conversion only asks whether the system knows the name; its output is dropped.
  if (platform::ConvertToUtf8(name, "", utf8, failedAt) == platform::Conversion::UnknownCharset) {
    FailUsage("unknown encoding '" + name + "' ('iconv -l' lists the known ones)");
  }
  return name;
}

FormattedFile::FormattedFile(const Text& name, const FormatRequest& request) : name_(name) {
  stream_ = std::make_unique<InputFile>(name);
  detection_.format = request.format;
  if (request.format == ImportFormat::Auto) {
    head_.resize(kHeadSize);
    // This takes the bytes out of the stream, so head_ has to be kept and handed on before the
    // rest, by Fill or by ReadAll.
    head_.resize(stream_->Fill(head_.data(), head_.size()));
    detection_ =
        DetectFormat(name, request.charset.empty() ? head_ : Converted(head_, request.charset));
  }
  // Code page 866 is streamed for plain text alone, where the decoder is told of it through
  // Encoding; the other formats are parsed as UTF-8 and need it converted first.
  streamedCp866_ = detection_.format == ImportFormat::PlainText && IsCp866Name(request.charset);
  if (detection_.format == ImportFormat::PlainText && (request.charset.empty() || streamedCp866_)) {
    return;
  }
  ReadWhole(request);
}

void FormattedFile::ReadWhole(const FormatRequest& request) {
  if (detection_.format == ImportFormat::ChatJson && !JsonSupported()) {
    FailTool(name_ + ": this mellork-memory was built without JSON support; nothing imported");
  }
  Text bytes = ReadAll(*stream_, std::move(head_));
  // From here on Fill serves from memory, as it goes by whether stream_ is set.
  stream_.reset();
  Text utf8 = request.charset.empty() ? std::move(bytes) : Converted(bytes, request.charset);
  // Done before ReadFormat, so the parsers get valid UTF-8 only. Streamed text does not pass here;
  // its broken sequences are refused during decoding.
  if (const std::optional<TextPlace> bad = FirstInvalidUtf8(utf8)) {
    FailTool(name_ + ":" + std::to_string(bad->line) + ":" + std::to_string(bad->column) +
             ": invalid UTF-8" + ::CharsetHint(utf8) + "; nothing imported");
  }
  if (detection_.format == ImportFormat::PlainText) {
    whole_ = std::move(utf8);
    return;
  }
  ReadFormat(detection_.format, utf8, request.gapSeconds, utterances_);
  if (utterances_.Failed()) {
    FailTool(name_ + ":" + std::to_string(utterances_.FailLine()) + ": " +
             utterances_.FailMessage() + " (read as " + FormatTitle(detection_.format) +
             "); nothing imported");
  }
  fromReader_ = true;
}

// A byte the character set does not define fails the import at its place.
Text FormattedFile::Converted(const Text& bytes, const Text& charset) const {
  Text utf8;
  std::size_t failedAt = 0;
  if (platform::ConvertToUtf8(charset, bytes, utf8, failedAt) ==
      platform::Conversion::InvalidInput) {
    // failedAt is a byte offset: with two line feeds before it, the line named is 3.
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(failedAt);
    const Count line = 1 + static_cast<Count>(std::count(bytes.begin(), end, '\n'));
    FailTool(name_ + ":" + std::to_string(line) + ": a byte that " + charset +
             " does not define; nothing imported");
  }
  return utf8;
}

// A streamed file gives the bytes read for the choice of format first.
std::size_t FormattedFile::Fill(char* buffer, std::size_t capacity) {
  // Without a sample both sides are 0 and the stream is read at once. Otherwise the sample goes
  // out first, and a call may return less than asked for at its end; only 0 means the end of the
  // file.
  if (stream_ && served_ == head_.size()) return stream_->Fill(buffer, capacity);
  const Text& whole = stream_ ? head_ : fromReader_ ? utterances_.Lines() : whole_;
  const std::size_t got = std::min(capacity, whole.size() - served_);
  std::memcpy(buffer, whole.data() + served_, got);
  served_ += got;
  return got;
}

SourceEncoding FormattedFile::Encoding() const {
  return streamedCp866_ ? SourceEncoding::Cp866 : SourceEncoding::Utf8;
}

Text FormattedFile::Place(Count line, Count column) const {
  // Lines built by a parser have no columns of their own in the file, so only the source line is
  // named.
  if (!fromReader_) return std::to_string(line) + ":" + std::to_string(column);
  return std::to_string(utterances_.SourceLine(line));
}

Text FormattedFile::CharsetHint() const {
  // Opened anew, because stream_ is already past the head and its position must not move during
  // the import.
  InputFile file(name_);
  Text head(kHeadSize, '\0');
  head.resize(file.Fill(head.data(), head.size()));
  return ::CharsetHint(head);
}

Count FormattedFile::RunBreaks() const {
  // Breaks stand between runs, so 3 runs have 2; the comparison subtracts nothing when there are
  // no runs.
  return fromReader_ ? utterances_.Runs() - (utterances_.Runs() > 0) : 0;
}

Text FormattedFile::Report(Count lines) const {
  Text report = name_ + ": " + FormatTitle(detection_.format);
  if (fromReader_) report += ", " + Counted(utterances_.Runs(), "run", "runs");
  report += ", " + Counted(lines, "line", "lines");
  Text skipped;
  // The first reason opens the list with "; skipped " and later ones follow after commas; plain
  // text has none, so nothing is added.
  for (const SkipCount& skip : utterances_.Skipped()) {
    skipped +=
        (skipped.empty() ? "; skipped " : ", ") + skip.reason + ": " + std::to_string(skip.count);
  }
  if (!detection_.why.empty()) report += " (" + detection_.why + ")";
  return report + skipped;
}
