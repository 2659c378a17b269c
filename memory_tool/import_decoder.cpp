// The decoder keeps one line at a time, so a file of any size imports in constant memory. The
// reverse of the code page 866 table is built once from the runtime's own table.
#include "memory_tool/import_decoder.h"

#include <array>

#include "memory_tool/plain_forms.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kNul = 0x00;
constexpr char32_t kEndMark = 0x1A;
constexpr char32_t kLf = 0x0A;
constexpr char32_t kCr = 0x0D;
// Every code point of the upper half of code page 866 lies below this one.
constexpr char32_t kTableEnd = 0x2600;

// 0 where a code point has no form; code points below 0x80 are their own byte.
const std::array<unsigned char, kTableEnd>& ReverseTable() {
  static const std::array<unsigned char, kTableEnd> table = [] {
    std::array<unsigned char, kTableEnd> built{};
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
      built[Cp866ToUnicode(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
    return built;
  }();
  return table;
}

Text CodePointName(char32_t codePoint) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  Text hex;
  for (char32_t rest = codePoint; rest > 0 || hex.size() < 4; rest >>= 4)
    hex.insert(hex.begin(), kDigits[rest & 0xF]);
  return "U+" + hex;
}

}  // namespace

ImportDecoder::ImportDecoder(SourceEncoding encoding, bool replace, ImportLines& lines,
                             PastedCharacters pasted)
    : encoding_(encoding), replace_(replace), lines_(lines), pasted_(pasted) {}

// Runs of printable bytes that stand for themselves are copied whole; everything else, and every
// byte while a sequence, a line end or an end mark is pending, goes through TakeByte.
void ImportDecoder::Feed(const char* data, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    const std::size_t run = PlainRun(data + i, length - i);
    if (run == 0) {
      TakeByte(static_cast<unsigned char>(data[i++]));
      continue;
    }
    line_.append(data + i, run);
    column_ += static_cast<Count>(run);
    lineOpen_ = true;
    i += run;
  }
}

std::size_t ImportDecoder::PlainRun(const char* data, std::size_t length) const {
  if (utf8_.Pending() || atFileStart_ || afterCr_ || endMarkColumn_ > 0) return 0;
  std::size_t run = 0;
  for (; run < length; ++run) {
    const unsigned char byte = static_cast<unsigned char>(data[run]);
    if (byte < 0x20 || (byte >= 0x80 && encoding_ == SourceEncoding::Utf8)) break;
  }
  return run;
}

void ImportDecoder::TakeByte(unsigned char byte) {
  if (encoding_ == SourceEncoding::Cp866) {
    TakeCodePoint(Cp866ToUnicode(byte));
    return;
  }
  for (;;) {
    char32_t codePoint = 0;
    const Utf8Decoder::Result result = utf8_.Feed(byte, codePoint);
    if (result == Utf8Decoder::Result::CodePoint) TakeCodePoint(codePoint);
    if (result == Utf8Decoder::Result::Invalid) Refuse(++column_, "invalid UTF-8");
    if (!(result == Utf8Decoder::Result::Invalid && utf8_.Reprocess())) return;
  }
}

void ImportDecoder::TakeCodePoint(char32_t codePoint) {
  const bool byteOrderMark = atFileStart_ && codePoint == kByteOrderMark;
  atFileStart_ = false;
  if (byteOrderMark) return;
  if (endMarkColumn_ > 0) {
    column_ = endMarkColumn_;
    endMarkColumn_ = 0;
    Refuse(column_, "the end mark 0x1A would end the memory here");
  }
  const bool lineFeedOfCrLf = afterCr_ && codePoint == kLf;
  afterCr_ = codePoint == kCr;
  if (lineFeedOfCrLf) return;
  if (codePoint == kCr || codePoint == kLf) {
    EndLine();
    return;
  }
  if (codePoint == kEndMark) {
    endMarkColumn_ = column_ + 1;
    return;
  }
  lineOpen_ = true;
  ++column_;
  if (codePoint == kNul) {
    Refuse(column_, "NUL cannot stand in the memory");
    return;
  }
  if (TakePlainForm(codePoint)) return;
  const unsigned char byte = codePoint < 0x80        ? static_cast<unsigned char>(codePoint)
                             : codePoint < kTableEnd ? ReverseTable()[codePoint]
                                                     : 0;
  if (byte == 0)
    Refuse(column_, "character " + CodePointName(codePoint) + " has no code page 866 form");
  else
    line_.push_back(static_cast<char>(byte));
}

// A code page 866 file holds only characters of the memory, so only Unicode text is looked up.
bool ImportDecoder::TakePlainForm(char32_t codePoint) {
  if (codePoint < 0x80 || encoding_ == SourceEncoding::Cp866) return false;
  const PlainForm* plain = FindPlainForm(codePoint);
  if (!plain) return false;
  const bool hasCp866Form = codePoint < kTableEnd && ReverseTable()[codePoint] != 0;
  if (pasted_ == PastedCharacters::PlainFormsBeyondCp866 && hasCp866Form) return false;
  const bool typographic = plain->kind == PlainFormKind::Typographic;
  if (pasted_ == PastedCharacters::Refused) {
    Refuse(column_, (typographic ? "typographic character " : "pictograph or invisible mark ") +
                        CodePointName(codePoint) + " refused by --strict");
    return true;
  }
  line_ += plain->text;
  dropped_ = dropped_ || *plain->text == '\0';
  ++(typographic ? plainForms_.typographic : plainForms_.dropped);
  return true;
}

void ImportDecoder::Refuse(Count column, const Text& why) {
  lineOpen_ = true;
  if (replace_)
    line_.push_back('?');
  else
    lines_.Refused(RefusedCharacter{lineNo_, column, why});
}

// A line of nothing but dropped characters (a message of emoji) is no line at all: written empty,
// it would be a break in the memory.
void ImportDecoder::EndLine() {
  if (!(line_.empty() && dropped_)) lines_.Line(line_);
  line_.clear();
  lineOpen_ = false;
  dropped_ = false;
  ++lineNo_;
  column_ = 0;
}

// A trailing end mark is the editor's end of the file and is dropped; a broken last sequence is
// not.
void ImportDecoder::Finish() {
  if (utf8_.Pending()) Refuse(++column_, "invalid UTF-8 at the end of the file");
  utf8_ = Utf8Decoder();
  endMarkColumn_ = 0;
  if (lineOpen_) EndLine();
}
