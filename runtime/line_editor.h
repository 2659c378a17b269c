// The keyboard line read as a state machine: keys go in; the line, the cursor, a beep and the end
// of the read come out. Each platform's keyboard feeds it and shows the result, so the editing
// rules live here once.
#pragma once

#include <cstddef>

#include "runtime/keys.h"
#include "runtime/line_history.h"
#include "runtime/text.h"

class LineEditor {
 public:
  enum class State { Editing, Entered, Broken };

  // Up and Down walk through the history, which the read leaves as it was.
  explicit LineEditor(const LineHistory& history);

  void Press(const Key& key);

  const Text& Line() const { return line_; }
  std::size_t Cursor() const { return cursor_; }
  State Outcome() const { return state_; }
  // The keys refused since the last call, one beep each.
  int TakeBeeps();

 private:
  void Type(unsigned char byte);
  void EraseAt(std::size_t position);
  void Edit(const Key& key);
  void Recall(std::size_t entry);

  Text line_;
  std::size_t cursor_ = 0;
  bool inserting_ = false;  // every read starts in overwrite mode
  int beeps_ = 0;
  State state_ = State::Editing;
  const LineHistory& history_;
  std::size_t entry_;  // the history's line on show; its size for the line being typed
  Text typing_;        // the line being typed, kept while history lines are shown
};
