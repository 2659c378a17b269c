// Why lines score as answers: the reference scoring is watched while it runs, and for the best few
// candidates every memory line that gave them points is listed with the words found in it.
#pragma once

#include "reply/reply_engine.h"
#include "runtime/text.h"

struct ScoredLine {
  Count lineNo = 0;
  int weight = 0;         // points per word: 3 the user's line, 2 the last answer, 1 the one before
  List<Text> wordsFound;  // as normalised, in the order of the text they come from
};

struct CandidateBreakdown {
  Count lineNo = 0;
  int score = 0;
  Text line;
  List<ScoredLine> parts;  // in the order in which the passes gave the points
};

// Reads the memory as the reference engine does; changes nothing.
List<CandidateBreakdown> BreakDownScores(const ReplyQuery& query, std::size_t howMany);
