// The guess is made on a sample of the file, converted with each candidate: Cyrillic text in the
// right one is mostly small letters, while in a wrong one it turns into capitals or symbols; a
// Western text has its accented letters one at a time between plain ones, not in whole words.
#include "memory_tool/encoding_hint.h"

#include <algorithm>

#include "runtime/charset_conversion.h"
#include "runtime/cp866.h"

namespace {

constexpr std::size_t kSampleBytes = 1 << 16;

bool High(unsigned char byte) { return byte >= 0x80; }

// Most high bytes stand in runs of three or more, as the letters of a word in a non-Latin script.
bool MostlyWholeWords(std::string_view bytes) {
  std::size_t high = 0, inRuns = 0, run = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && High(static_cast<unsigned char>(bytes[i]))) {
      ++run;
      ++high;
      continue;
    }
    if (run >= 3) inRuns += run;
    run = 0;
  }
  return high > 0 && inRuns * 2 > high;
}

// Small Cyrillic letters count for a candidate, capitals a little, anything else not at all.
long CyrillicScore(const Text& utf8) {
  long score = 0;
  Utf8Decoder decoder;
  for (const char c : utf8) {
    char32_t codePoint = 0;
    if (decoder.Feed(static_cast<unsigned char>(c), codePoint) != Utf8Decoder::Result::CodePoint)
      continue;
    if ((codePoint >= 0x430 && codePoint <= 0x44F) || codePoint == 0x451)
      score += 4;
    else if ((codePoint >= 0x410 && codePoint <= 0x42F) || codePoint == 0x401)
      score += 1;
  }
  return score;
}

}  // namespace

std::optional<TextPlace> FirstInvalidUtf8(std::string_view bytes) {
  TextPlace place;
  Utf8Decoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x80 && !decoder.Pending()) {  // the common case, at once
      ++place.column;
      continue;
    }
    char32_t codePoint = 0;
    const Utf8Decoder::Result result = decoder.Feed(byte, codePoint);
    if (result == Utf8Decoder::Result::Invalid) return place;
    if (result != Utf8Decoder::Result::CodePoint) continue;
    const bool lineEnd =
        byte == '\n' || (byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    place = lineEnd ? TextPlace{place.line + 1, 1}
                    : TextPlace{place.line, place.column + (byte == '\r' ? 0 : 1)};
  }
  if (decoder.Pending()) return place;
  return std::nullopt;
}

List<Text> LikelyCharsets(std::string_view bytes) {
  const std::string_view sample = bytes.substr(0, kSampleBytes);
  if (!MostlyWholeWords(sample)) return {"windows-1252", "iso-8859-15"};
  List<std::pair<long, Text>> scored;
  for (const char* charset : {"windows-1251", "koi8-r", "cp866", "iso-8859-5"}) {
    Text utf8;
    std::size_t failedAt = 0;
    platform::ConvertToUtf8(charset, sample, utf8, failedAt);
    const long score = CyrillicScore(utf8);
    if (score > 0) scored.emplace_back(score, charset);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  List<Text> names;
  for (std::size_t i = 0; i < scored.size() && i < 3; ++i) names.push_back(scored[i].second);
  return names;
}

Text CharsetHint(std::string_view bytes) {
  const List<Text> names = LikelyCharsets(bytes);
  if (names.empty()) return {};
  Text others;
  for (std::size_t i = 1; i < names.size(); ++i) others += (i == 1 ? " (or " : ", ") + names[i];
  return "; it may be " + names[0] + (others.empty() ? "" : others + ")") + ": try --encoding " +
         names[0];
}
