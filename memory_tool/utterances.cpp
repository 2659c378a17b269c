/*
 * Gathers trimmed utterances into one text of LF-ended lines, with a separator between runs, and
 * keeps beside it the source line of each. A break is only noted when asked for and is written by
 * the next utterance that is kept, so no separator opens or ends the text. Skipped input and the
 * first fault are recorded apart from the lines. The free functions below cut, trim and join raw
 * text.
 */
#include "memory_tool/utterances.h"

#include <algorithm>

#include "memory/memory_format.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void Utterances::Add(std::string_view utf8, Count sourceLine) {
  const std::string_view utterance = TrimBlanks(utf8);
  if (utterance.empty()) {
    Skip("empty utterances");
    return;
  }
  if (utterance == kRunSeparator) {  // it would read as a break between runs
    Skip("lines '---'");
    return;
  }
  if (breakPending_) {
    Put(kRunSeparator, sourceLine);
    linesInRun_ = 0;
    breakPending_ = false;
  }
  if (linesInRun_ == 0) ++runs_;
  Put(utterance, sourceLine);
  ++linesInRun_;
  ++utterances_;
}

void Utterances::Put(std::string_view line, Count sourceLine) {
  lines_.append(line);
  lines_.push_back('\n');
  sourceLines_.push_back(sourceLine);
}

void Utterances::Skip(const Text& reason, Count count) {
  auto found = std::find_if(skipped_.begin(), skipped_.end(),
                            [&](const SkipCount& s) { return s.reason == reason; });
  if (found == skipped_.end())
    skipped_.push_back(SkipCount{reason, count});
  else
    found->count += count;
}

void Utterances::Fail(Count line, const Text& message) {
  if (Failed()) return;
  failLine_ = std::max<Count>(line, 1);
  failMessage_ = message;
}

Count Utterances::SourceLine(Count line) const {
  // Lines outside the range are drawn to its ends; with nothing added the answer is 1.
  if (line < 1 || sourceLines_.empty()) return 1;
  return sourceLines_[static_cast<std::size_t>(
      std::min<Count>(line, static_cast<Count>(sourceLines_.size())) - 1)];
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void JoinPiece(Text& utterance, std::string_view piece) {
  piece = TrimBlanks(piece);
  if (piece.empty()) return;
  if (!utterance.empty()) utterance.push_back(' ');
  utterance.append(piece);
}

std::string_view WithoutByteOrderMark(std::string_view utf8) {
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    utf8.remove_prefix(kByteOrderMark.size());
  }
  return utf8;
}

Text AsciiLower(std::string_view text) {
  Text lower(text);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return lower;
}

// The views point into the given text, which must outlive them. Empty lines are kept, so that
// places in the list match line numbers, but a final line end adds none: "a\n\nb\n" gives "a", ""
// and "b".
List<std::string_view> SplitLines(std::string_view utf8) {
  utf8 = WithoutByteOrderMark(utf8);
  List<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r' && utf8[i] != '\n') continue;
    lines.push_back(utf8.substr(start, i - start));
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < utf8.size()) lines.push_back(utf8.substr(start));
  return lines;
}
