// The lines are read twice: first every dated line is parsed, so that the order of day and month in
// slash dates can be told from the file as a whole, then the messages are put together.
#include "memory_tool/chat_text_format.h"

#include <algorithm>
#include <optional>

#include "memory_tool/chat_messages.h"

namespace {

constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";
constexpr std::string_view kNarrowBlank = "\xE2\x80\xAF";
constexpr std::size_t kSampleLines = 1000;

// The date and time as written in one line. Which of the first two numbers is the day stays open
// until all the lines have been parsed.
struct Stamp {
  unsigned first = 0, second = 0;  // day and month, or month and day in slash dates
  std::int64_t year = 0;
  std::int64_t secondOfDay = 0;
  bool slash = false;
  std::size_t textStart = 0;  // where the sender, or the system text, begins
};

// Reads at most the given number of digits and moves past them. A longer number leaves a digit
// behind, which the separator expected next then refuses: "123/" reads 12 and fails at the 3.
bool Digits(std::string_view line, std::size_t& at, std::size_t least, std::size_t most,
            unsigned& value) {
  std::size_t n = 0;
  value = 0;
  while (at + n < line.size() && n < most && line[at + n] >= '0' && line[at + n] <= '9') {
    value = value * 10 + static_cast<unsigned>(line[at + n++] - '0');
  }
  at += n;
  return n >= least;
}

// Moves on only when the literal matches, so callers can try one alternative after another at the
// same place, or ignore the result for an optional mark.
bool Literal(std::string_view line, std::size_t& at, std::string_view literal) {
  if (line.substr(at, literal.size()) != literal) return false;
  at += literal.size();
  return true;
}

// Works on a copy of the position, so a time without AM or PM leaves the line untouched for the
// closing separator.
bool Meridiem(std::string_view line, std::size_t& at, unsigned& hour) {
  std::size_t i = at;
  if (!Literal(line, i, " ") && !Literal(line, i, kNarrowBlank)) return false;
  const char letter = i < line.size() ? static_cast<char>(line[i] | 0x20) : 0;
  if ((letter != 'a' && letter != 'p') || i + 1 >= line.size() || (line[i + 1] | 0x20) != 'm') {
    return false;
  }
  // An hour such as 22 with PM is refused; the blank and the letters then stay unread, and the
  // line does not count as dated.
  if (hour == 0 || hour > 12) return false;
  // 12 AM becomes 0, 12 PM stays 12 and 10 PM becomes 22.
  hour = hour % 12 + (letter == 'p' ? 12 : 0);
  at = i + 2;
  return true;
}

// The date and time that open a line, in any of the three forms; the values are not checked yet.
std::optional<Stamp> ParseStamp(std::string_view line) {
  std::size_t at = 0;
  Literal(line, at, kLeftToRightMark);
  const bool bracket = Literal(line, at, "[");
  Stamp stamp;
  unsigned year = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(line, at, 1, 2, stamp.first)) return std::nullopt;
  stamp.slash = Literal(line, at, "/");
  if (!stamp.slash && !Literal(line, at, ".")) return std::nullopt;
  // Both separators must be the same, so "31.12/20" is no date.
  if (!Digits(line, at, 1, 2, stamp.second) || !Literal(line, at, stamp.slash ? "/" : ".")) {
    return std::nullopt;
  }
  const std::size_t yearStart = at;
  // The year has two digits or four: "20" means 2020, and three digits are refused.
  if (!Digits(line, at, 2, 4, year) || at - yearStart == 3) return std::nullopt;
  stamp.year = at - yearStart == 2 ? 2000 + year : year;
  if (!Literal(line, at, ", ") && !Literal(line, at, " ")) return std::nullopt;
  if (!Digits(line, at, 1, 2, hour) || !Literal(line, at, ":") || !Digits(line, at, 2, 2, minute)) {
    return std::nullopt;
  }
  // Seconds may be missing, but a colon after the minutes must be followed by two digits.
  if (Literal(line, at, ":") && !Digits(line, at, 2, 2, second)) return std::nullopt;
  const bool twelveHour = Meridiem(line, at, hour);
  // The opening decides the ending: a line that began with a bracket must close it, the others
  // need a dash between blanks.
  if (!Literal(line, at, bracket ? "] " : " - ")) return std::nullopt;
  if (!twelveHour && hour > 23) hour = 99;
  stamp.secondOfDay = (static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second;
  stamp.textStart = at;
  return stamp;
}

// Checks the values under the chosen order of day and month: 12/31 passes with the month first and
// fails with the day first.
bool StampInRange(const Stamp& stamp, bool dayFirst) {
  const unsigned day = dayFirst ? stamp.first : stamp.second;
  const unsigned month = dayFirst ? stamp.second : stamp.first;
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 && stamp.secondOfDay < 24 * 3600;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The sizes are compared first, because std::equal reads as many characters of the second text
  // as the first one has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

// The whole text must be a placeholder: a message that only mentions "image omitted" among other
// words is kept.
bool MediaPlaceholder(std::string_view text) {
  static const std::string_view kPlaceholders[] = {
      "<Media omitted>",
      "image omitted",
      "video omitted",
      "audio omitted",
      "sticker omitted",
      "GIF omitted",
      "document omitted",
      "Contact card omitted",
      "This message was deleted",
      "You deleted this message",
      "Missed voice call",
      "Missed video call",
      "null",
      "<Без медиафайлов>",
      "Данное сообщение удалено",
      "Вы удалили данное сообщение",
  };
  while (text.substr(0, kLeftToRightMark.size()) == kLeftToRightMark)
    text.remove_prefix(kLeftToRightMark.size());
  // Only the opening is compared, since the rest of the text varies with the attachment.
  if (text.substr(0, 10) == "<attached:") return true;
  return std::any_of(std::begin(kPlaceholders), std::end(kPlaceholders),
                     [&](std::string_view p) { return EqualsIgnoringAsciiCase(text, p); });
}

// The result is a view into the caller's text, so that text must stay unchanged while the view is
// in use.
std::string_view WithoutEditMark(std::string_view text) {
  constexpr std::string_view kEdited = "<This message was edited>";
  text = TrimBlanks(text);
  if (text.size() >= kEdited.size() && text.substr(text.size() - kEdited.size()) == kEdited) {
    text.remove_suffix(kEdited.size());
  }
  return text;
}

// The index counts from 0 in the list of all lines; reports add 1 to it.
struct DatedLine {
  std::size_t index;
  Stamp stamp;
};

// Slash dates put the day first when some first number is above 12, else the month.
bool SlashDatesDayFirst(const List<DatedLine>& dated) {
  // One date such as 13/02/21 anywhere in the file makes 03/04/21 the 3rd of April; without one it
  // is the 4th of March.
  return std::any_of(dated.begin(), dated.end(),
                     [](const DatedLine& d) { return d.stamp.slash && d.stamp.first > 12; });
}

// Holds one message while its lines come in. Open closes the message before it, Continue adds a
// line, and Close sorts out placeholders and notes and hands the rest to ChatMessages.
class MessageBuilder {
 public:
  MessageBuilder(ChatMessages& messages, Utterances& out) : messages_(messages), out_(out) {}

  void Open(std::string_view rest, std::int64_t time, Count line) {
    Close();
    // The first ": " ends the sender, so the text may hold more of them: "Name: note: x" has the
    // text "note: x".
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) {
      // No message is open after this, so the lines that continue a system line are dropped with
      // it.
      out_.Skip("system lines");
      return;
    }
    sender_ = Text(rest.substr(0, colon));
    text_ = Text(rest.substr(colon + 2));
    time_ = time;
    line_ = line;
    open_ = true;
  }
  void Continue(std::string_view line) {
    if (!open_) return;
    text_.push_back('\n');
    text_.append(line);
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    // The mark can only be looked for now, when all the lines are together, as it ends the whole
    // message. The view points into text_, which must not change before the message is passed on.
    const std::string_view text = WithoutEditMark(text_);
    // The messenger marks its own notes in a group's name with a left-to-right mark.
    const bool note = text.substr(0, kLeftToRightMark.size()) == kLeftToRightMark;
    // Placeholders are tested before notes, because they may begin with the same mark and would
    // otherwise be counted as system lines.
    if (MediaPlaceholder(text))
      out_.Skip("placeholders for media");
    else if (note)
      out_.Skip("system lines");
    else
      messages_.Message(sender_, time_, text, line_);
  }

 private:
  ChatMessages& messages_;
  Utterances& out_;
  Text sender_;
  Text text_;
  std::int64_t time_ = 0;
  Count line_ = 0;
  bool open_ = false;
};

// The list comes out in rising order of index, which lets ReadChatText walk it side by side with
// the lines.
List<DatedLine> DatedLines(const List<std::string_view>& lines) {
  List<DatedLine> dated;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const std::optional<Stamp> stamp = ParseStamp(lines[i])) {
      dated.push_back(DatedLine{i, *stamp});
    }
  }
  return dated;
}

// A chat export starts with a message: text before the first dated line means another format.
bool StartsWithMessage(const List<std::string_view>& lines, const List<DatedLine>& dated,
                       Utterances& out) {
  const auto firstText = std::find_if(lines.begin(), lines.end(),
                                      [](std::string_view l) { return !TrimBlanks(l).empty(); });
  const std::size_t first = static_cast<std::size_t>(firstText - lines.begin());
  // A text of nothing but blank lines passes as an export without messages.
  if (firstText == lines.end() || (!dated.empty() && dated.front().index == first)) return true;
  out.Fail(static_cast<Count>(first) + 1,
           "expected a message line such as '[31.12.20, 22:15:03] Name: text'");
  return false;
}

// The stamp's time in seconds since 1970, or false when its date or time cannot be.
bool StampTime(const Stamp& stamp, bool slashDayFirst, std::int64_t& time) {
  // Dates with dots always put the day first; the order found for the file applies only to slash
  // dates.
  const bool dayFirst = !stamp.slash || slashDayFirst;
  if (!StampInRange(stamp, dayFirst)) return false;
  const unsigned day = dayFirst ? stamp.first : stamp.second;
  const unsigned month = dayFirst ? stamp.second : stamp.first;
  time = DaysSinceEpoch(stamp.year, month, day) * 86400 + stamp.secondOfDay;
  return true;
}

}  // namespace

void ReadChatText(const Text& utf8, std::int64_t gapSeconds, Utterances& out) {
  const List<std::string_view> lines = SplitLines(utf8);
  const List<DatedLine> dated = DatedLines(lines);
  if (!StartsWithMessage(lines, dated, out)) return;
  const bool slashDayFirst = SlashDatesDayFirst(dated);
  ChatMessages messages(gapSeconds, out);
  MessageBuilder builder(messages, out);
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line that is not the next dated one continues the open message. Blank lines before the
    // first message land here too and have no effect, as nothing is open yet.
    if (next == dated.size() || dated[next].index != i) {
      builder.Continue(lines[i]);
      continue;
    }
    const Stamp& stamp = dated[next++].stamp;
    std::int64_t time = 0;
    // A line in the form of a date with impossible values stops the reading, instead of being
    // taken as a continuation of the message before it.
    if (!StampTime(stamp, slashDayFirst, time)) {
      out.Fail(static_cast<Count>(i) + 1, "the date or the time is out of range");
      return;
    }
    builder.Open(lines[i].substr(stamp.textStart), time, static_cast<Count>(i) + 1);
  }
  // Close hands the last message to ChatMessages and Finish sends its utterance out; in the other
  // order that message would be lost.
  builder.Close();
  messages.Finish();
}

DatedLineCount CountDatedLines(std::string_view utf8) {
  DatedLineCount count;
  for (std::string_view line : SplitLines(utf8)) {
    // Blank lines do not use up the sample, and past this point the line has a first character to
    // look at.
    if (TrimBlanks(line).empty()) continue;
    if (count.lines++ == kSampleLines) break;
    const bool dated = ParseStamp(line).has_value();
    if (count.lines == 1) count.firstDated = dated;
    count.dated += dated;
    const char first = line.front();
    // This takes in every dated line and also those that merely open alike, so comparing the two
    // counts shows how many lines look like a date without parsing as one.
    count.maybeDated +=
        first == '[' || (first >= '0' && first <= '9') || line.rfind(kLeftToRightMark, 0) == 0;
  }
  return count;
}
