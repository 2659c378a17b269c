// The rules both messenger exports share: the consecutive messages of one sender make one
// utterance, and a pause longer than the gap between two messages begins a new run.
#pragma once

#include <cstdint>
#include <optional>

#include "memory_tool/utterances.h"

constexpr std::int64_t kChatGapSeconds = 3600;

class ChatMessages {
 public:
  ChatMessages(std::int64_t gapSeconds, Utterances& out) : gap_(gapSeconds), out_(out) {}
  // A message's text may hold line feeds; its lines are joined by a blank. Times are in seconds.
  void Message(const Text& sender, std::optional<std::int64_t> time, std::string_view text,
               Count line);
  // The last utterance goes out.
  void Finish();

 private:
  std::int64_t gap_;
  Utterances& out_;
  Text sender_;
  Text utterance_;
  Count line_ = 0;
  std::optional<std::int64_t> lastTime_;
};

// Days since 1970-01-01 of a date of the Gregorian calendar.
std::int64_t DaysSinceEpoch(std::int64_t year, unsigned month, unsigned day);
