// The keyboard line read over any platform: keys from a key source go into the line editor, and an
// edit display shows the line. The platforms supply the two sides (how keys arrive and are
// decoded, how the line is drawn); the order of taking keys and drawing lives here once.
#pragma once

#include <cstddef>

#include "runtime/keys.h"
#include "runtime/line_history.h"
#include "runtime/text.h"

// The keys typed at the keyboard. line, in both calls: the line as edited so far, which a stop that
// comes meanwhile leaves on the screen.
class KeySource {
 public:
  // The next key already typed, without waiting; false when none has come.
  virtual bool TakeKey(Key& key, const Text& line) = 0;
  // Waits for keys to come; the wait may also end without any (for a signal or a pause). A break
  // while waiting comes as the key Break.
  virtual void AwaitKeys(const Text& line) = 0;

 protected:
  ~KeySource() = default;
};

// Where the line being edited is shown.
class EditDisplay {
 public:
  // The line starts at the screen's cursor.
  virtual void BeginEdit() = 0;
  // beeps: the keys refused since the last call.
  virtual void ShowEdit(const Text& line, std::size_t cursor, int beeps) = 0;
  // The cursor goes after the line, where the line end or "*Break*" follows.
  virtual void FinishEdit(const Text& line) = 0;
  // The screen changed under the line since it was drawn, so it is drawn again before the wait.
  virtual bool EditOutdated() const { return false; }

 protected:
  ~EditDisplay() = default;
};

struct EditedLine {
  Text line;
  bool broken;  // ended by Ctrl+C rather than Enter
};

// Keys typed after Enter stay in the source for the next read. Keys already typed are all taken
// before the line is drawn again, so typing ahead or pasting costs one refresh.
EditedLine ReadEditedLine(KeySource& keys, EditDisplay& display, const LineHistory& history);
