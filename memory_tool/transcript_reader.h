// The conversations of a transcript chat.log, as replay needs them: each run's header line and the
// exchanges of its user lines with text and the answers logged after them.
#pragma once

#include "runtime/text.h"

struct LoggedExchange {
  Text prompt;            // the user's short name and "> "
  Text userLine;          // as logged: trimmed, never empty
  bool answered = false;  // false when the run ended before the answer was logged
  Text answer;
};

struct LoggedConversation {
  Text header;
  List<LoggedExchange> exchanges;
};

// Reads the file; lines that belong to no conversation are passed over.
List<LoggedConversation> ReadTranscript(const Text& name);
