/*
 * Gathers messages into utterances: texts of one sender are joined until the sender changes or a
 * long pause comes, and then go out. Messages must come in file order, with Finish called after
 * the last one, or its utterance is lost. The date arithmetic gives both readers their days.
 */
#include "memory_tool/chat_messages.h"

void ChatMessages::Message(const Text& sender, std::optional<std::int64_t> time,
                           std::string_view text, Count line) {
  const bool pause = lastTime_ && time && *time - *lastTime_ > gap_;
  if (time) lastTime_ = time;
  if (pause || sender != sender_ || utterance_.empty()) {
    Finish();
    // The break comes after Finish, so the old utterance still belongs to the run before the
    // pause.
    if (pause) out_.BreakRun();
    sender_ = sender;
    line_ = line;
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    JoinPiece(utterance_, text.substr(start, end - start));
    start = end + 1;
  }
}

void ChatMessages::Finish() {
  if (!utterance_.empty()) out_.Add(utterance_, line_);
  utterance_.clear();
}

// The civil-from-days inverse in its usual form: years begin in March, so the leap day comes last.
std::int64_t DaysSinceEpoch(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // For 31 December the month index is 9: (153 * 9 + 2) / 5 + 31 - 1 = 305 days after 1 March.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}
