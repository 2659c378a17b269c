// A messenger's plain-text export: every message opens with its date, time and sender, as in
// "[31.12.20, 22:15:03] Name: text", "31.12.20, 22:15 - Name: text" or "12/31/20, 10:15 PM -
// Name: text"; the lines after it up to the next dated line continue the message. Dated lines
// without a sender are the messenger's own and are skipped, as are placeholders for media.
#pragma once

#include <cstdint>
#include <string_view>

#include "memory_tool/utterances.h"

void ReadChatText(const Text& utf8, std::int64_t gapSeconds, Utterances& out);
// How the first lines of a text open, to tell an export from plain text.
struct DatedLineCount {
  Count lines = 0;       // not empty
  Count maybeDated = 0;  // opening with a digit or '['
  Count dated = 0;       // opening with a date and a time in one of the forms above
  bool firstDated = false;
};
DatedLineCount CountDatedLines(std::string_view utf8);
