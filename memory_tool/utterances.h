// What the reader of an import format gives for one file: its utterances in runs, as the UTF-8
// lines that plain-text import takes ("---" between runs), the line of the file each came from, and
// what was left out, by reason. A reader stops at the first fault of the file and names its line.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text.h"

struct SkipCount {
  Text reason;
  Count count = 0;
};

class Utterances {
 public:
  // The next utterance opens a new run, unless the current run is still empty.
  void BreakRun() { breakPending_ = linesInRun_ > 0; }
  // Blanks at both ends go; an empty utterance, and one that reads as a run break, is skipped.
  void Add(std::string_view utf8, Count sourceLine);
  void Skip(const Text& reason, Count count = 1);
  // Only the first fault is kept.
  void Fail(Count line, const Text& message);

  bool Failed() const { return failLine_ > 0; }
  Count FailLine() const { return failLine_; }
  const Text& FailMessage() const { return failMessage_; }
  const Text& Lines() const { return lines_; }
  // The file's line for a line of Lines(), both from 1.
  Count SourceLine(Count line) const;
  Count Runs() const { return runs_; }
  Count UtteranceCount() const { return utterances_; }
  const List<SkipCount>& Skipped() const { return skipped_; }

 private:
  void Put(std::string_view line, Count sourceLine);

  Text lines_;
  List<Count> sourceLines_;
  List<SkipCount> skipped_;
  Count runs_ = 0;
  Count utterances_ = 0;
  Count linesInRun_ = 0;
  bool breakPending_ = false;
  Count failLine_ = 0;
  Text failMessage_;
};

// Blanks, tabs and stray CRs off both ends.
std::string_view TrimBlanks(std::string_view text);
// Appends a piece of an utterance, one blank between pieces; empty pieces add nothing.
void JoinPiece(Text& utterance, std::string_view piece);
// The text after a UTF-8 byte order mark, if it opens with one.
std::string_view WithoutByteOrderMark(std::string_view utf8);
// Latin capitals made small; every other byte stays.
Text AsciiLower(std::string_view text);
// The lines of a file: LF, CR LF and CR end them; a byte order mark at the start is dropped.
List<std::string_view> SplitLines(std::string_view utf8);
