// Both formats are blocks separated by blank lines; they differ in the file's header, the blocks
// that are not cues, and the way a time is written.
#include "memory_tool/subtitle_format.h"

#include <optional>

namespace {

using Millis = std::int64_t;

struct Timing {
  Millis start = 0;
  Millis end = 0;
};

// Takes digits greedily up to most, so a longer run is not refused here: "123" with most 2 gives
// 12 and leaves "3" for the caller's next check to trip over. With too few digits the view stays
// where it was, though value may already hold a part. The callers ask for at most nine digits,
// which keeps the later sums well inside 64 bits.
bool TakeDigits(std::string_view& in, std::size_t least, std::size_t most, Millis& value) {
  std::size_t n = 0;
  value = 0;
  while (n < in.size() && n < most && in[n] >= '0' && in[n] <= '9')
    value = value * 10 + (in[n++] - '0');
  if (n < least) return false;
  in.remove_prefix(n);
  return true;
}

// Moves the view only on a match, so a caller can try one character after another at the same
// place.
bool TakeChar(std::string_view& in, char c) {
  if (in.empty() || in.front() != c) return false;
  in.remove_prefix(1);
  return true;
}

// [H:]MM:SS followed by ',' or '.' and milliseconds; hours are required in SubRip.
bool TakeClock(std::string_view& in, bool hoursRequired, Millis& millis) {
  Millis first = 0, second = 0, third = 0, fraction = 0;
  if (!TakeDigits(in, 1, 9, first) || !TakeChar(in, ':') || !TakeDigits(in, 2, 2, second)) {
    return false;
  }
  // Only a second colon tells what the first number was: "01:02:03,004" reads it as hours,
  // "01:02.003" as minutes.
  const bool withHours = TakeChar(in, ':');
  if (withHours && !TakeDigits(in, 2, 2, third)) return false;
  if (hoursRequired && !withHours) return false;
  if (!TakeChar(in, ',') && !TakeChar(in, '.')) return false;
  std::string_view digits = in;
  if (!TakeDigits(in, 1, 3, fraction)) return false;
  // The digits are a decimal fraction, so missing places count as zeros: ".5" is 500 ms and ".05"
  // is 50 ms. A fourth digit stays in the view, and ParseTiming then refuses the line.
  for (std::size_t n = digits.size() - in.size(); n < 3; ++n) fraction *= 10;
  const Millis seconds = withHours ? (first * 60 + second) * 60 + third : first * 60 + second;
  millis = seconds * 1000 + fraction;
  return true;
}

// "START --> END", settings after it allowed.
std::optional<Timing> ParseTiming(std::string_view line, bool hoursRequired) {
  Timing timing;
  line = TrimBlanks(line);
  if (!TakeClock(line, hoursRequired, timing.start)) return std::nullopt;
  line = TrimBlanks(line);
  if (line.substr(0, 3) != "-->") return std::nullopt;
  line = TrimBlanks(line.substr(3));
  if (!TakeClock(line, hoursRequired, timing.end)) return std::nullopt;
  // Whatever follows the end time must be set off by a blank or a tab; "align:start" after a blank
  // is ignored, while a digit or letter stuck to the time makes the line no timing.
  if (!line.empty() && line.front() != ' ' && line.front() != '\t') return std::nullopt;
  return timing;
}

// Blanks around the digits do not matter, but a line of nothing else is not a number.
bool AllDigits(std::string_view text) {
  text = TrimBlanks(text);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Turns cues into utterances and breaks the run where the pause before a cue is too long.
class CueReader {
 public:
  CueReader(std::int64_t gapSeconds, Utterances& out) : gap_(gapSeconds * 1000), out_(out) {}

  // The cue's text lines run from lines[first] to the next blank line; returns the line after.
  std::size_t Cue(const List<std::string_view>& lines, std::size_t first, Timing timing,
                  bool entities) {
    Text text;
    std::size_t i = first;
    for (; i < lines.size() && !TrimBlanks(lines[i]).empty(); ++i) {
      JoinPiece(text, CleanCueLine(lines[i], entities));
    }
    // The break has to come before Add, so that this cue opens the new run. The comparison is
    // strict: with a gap of 10 s and a last end at 4500 ms, a start at 14500 stays in the run and
    // 14501 breaks it. Overlapping cues give a negative pause and never break.
    if (cueSeen_ && timing.start - lastEnd_ > gap_) out_.BreakRun();
    cueSeen_ = true;
    // Set for a cue without text as well, so the next pause is measured from the latest cue shown,
    // not from the latest one with words.
    lastEnd_ = timing.end;
    if (text.empty())
      out_.Skip("cues without text");
    else
      out_.Add(text, static_cast<Count>(first) + 1);
    // The index of the blank line that ended the cue, or lines.size(); both readers step over
    // blank lines themselves.
    return i;
  }

 private:
  Millis gap_;
  Utterances& out_;
  // Two plain members rather than an optional, which GCC 12's optimiser takes for uninitialised.
  bool cueSeen_ = false;
  // Means nothing until cueSeen_ is true, which is why the first cue never breaks the run.
  Millis lastEnd_ = 0;
};

// Stops on the blank line itself, not past it, and returns i unchanged when it already stands on
// one.
std::size_t SkipBlock(const List<std::string_view>& lines, std::size_t i) {
  while (i < lines.size() && !TrimBlanks(lines[i]).empty()) ++i;
  return i;
}

// Asks for a whole word: "NOTE" and "NOTE draft" match, "NOTES" does not.
bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// Drops <...> and {\...} spans, so "{\an8}Hi <i>there</i>" becomes "Hi there". An opener without
// its closing character stays as text, and so does a brace without the backslash.
void DropTags(Text& text) {
  if (text.find('<') == Text::npos && text.find('{') == Text::npos) return;
  Text kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool tag = text[i] == '<' && text.find('>', i) != Text::npos;
    const bool brace = text[i] == '{' && i + 1 < text.size() && text[i + 1] == '\\' &&
                       text.find('}', i) != Text::npos;
    if (tag || brace)
      i = text.find(tag ? '>' : '}', i);
    else
      kept.push_back(text[i]);
  }
  text.swap(kept);
}

// Decodes in a single pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". Entities outside the table stay as written.
void DecodeEntities(Text& text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},  {"&lt;", "<"},   {"&gt;", ">"}, {"&quot;", "\""},
      {"&apos;", "'"}, {"&nbsp;", " "}, {"&lrm;", ""}, {"&rlm;", ""},
  };
  if (text.find('&') == Text::npos) return;
  Text decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, meaning] : kEntities) {
      if (text[i] != '&') break;
      if (text.compare(i, entity.size(), entity) != 0) continue;
      decoded.append(meaning);
      // Leaves i on the entity's last character, since the outer loop's own step moves past it.
      i += entity.size() - 1;
      replaced = true;
      break;
    }
    if (!replaced) decoded.push_back(text[i]);
  }
  text.swap(decoded);
}

// A hyphen, en dash or em dash that opens a line marks a change of speaker.
std::string_view DropSpeakerDash(std::string_view line) {
  line = TrimBlanks(line);
  // Only one dash is removed, and the blanks after it go too: "- Hi" gives "Hi".
  for (const std::string_view dash : {"-", "\xE2\x80\x93", "\xE2\x80\x94"}) {
    if (line.substr(0, dash.size()) == dash) return TrimBlanks(line.substr(dash.size()));
  }
  return line;
}

}  // namespace

Text CleanCueLine(std::string_view line, bool entities) {
  Text text(line);
  // The order matters. Tags go first, so that "&lt;i&gt;" decodes to a literal "<i>" that is kept;
  // the dash goes last, because it may only come to the front once a tag is gone, as in "<i>-
  // Hi</i>".
  DropTags(text);
  if (entities) DecodeEntities(text);
  // DropSpeakerDash returns a view into text, so the result must be copied before text goes out of
  // scope.
  return Text(DropSpeakerDash(text));
}

void ReadSubRip(const Text& utf8, std::int64_t gapSeconds, Utterances& out) {
  const List<std::string_view> lines = SplitLines(utf8);
  CueReader cues(gapSeconds, out);
  std::size_t i = 0;
  while (i < lines.size()) {
    if (TrimBlanks(lines[i]).empty()) {
      ++i;
      continue;
    }
    // The cue's number is optional, and it is stepped over only when a timing follows. Otherwise
    // the number line itself is parsed as a timing and named in the fault.
    if (AllDigits(lines[i]) && i + 1 < lines.size() && ParseTiming(lines[i + 1], true)) ++i;
    const std::optional<Timing> timing = ParseTiming(lines[i], true);
    if (!timing) {
      out.Fail(static_cast<Count>(i) + 1,
               "expected a cue's number or its timing, such as "
               "'00:01:02,003 --> 00:01:04,500'");
      return;
    }
    i = cues.Cue(lines, i + 1, *timing, false);
  }
}

void ReadWebVtt(const Text& utf8, std::int64_t gapSeconds, Utterances& out) {
  const List<std::string_view> lines = SplitLines(utf8);
  if (lines.empty() || !StartsWithWord(lines[0], "WEBVTT")) {
    out.Fail(1, "a WebVTT file begins with the line 'WEBVTT'");
    return;
  }
  CueReader cues(gapSeconds, out);
  // The header runs to the first blank line, so whatever stands directly under "WEBVTT" is passed
  // over with it.
  std::size_t i = SkipBlock(lines, 0);
  while (i < lines.size()) {
    const std::string_view line = TrimBlanks(lines[i]);
    if (line.empty()) {
      ++i;
      continue;
    }
    if (StartsWithWord(line, "NOTE") || StartsWithWord(line, "STYLE") ||
        StartsWithWord(line, "REGION")) {
      i = SkipBlock(lines, i);
      continue;
    }
    // A line without an arrow above one with an arrow is the cue's name. Looking for the arrow
    // alone is enough here: if the timing is malformed, the fault then gives the timing's line and
    // not the name's.
    const bool named = line.find("-->") == std::string_view::npos && i + 1 < lines.size() &&
                       lines[i + 1].find("-->") != std::string_view::npos;
    if (named) ++i;
    const std::optional<Timing> timing = ParseTiming(lines[i], false);
    if (!timing) {
      out.Fail(static_cast<Count>(i) + 1,
               "expected a cue timing, such as '00:01.000 --> 00:04.500'");
      return;
    }
    i = cues.Cue(lines, i + 1, *timing, true);
  }
}
