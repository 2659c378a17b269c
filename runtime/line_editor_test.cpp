// The editing rules of the keyboard line read, as tables of keys and the line they leave.
#include "runtime/line_editor.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Keys written as text: plain characters stand for themselves, names in angle brackets for keys.
List<Key> Keys(const Text& written) {
  static const std::map<Text, KeyName> kNames = {
      {"Enter", KeyName::Enter}, {"BS", KeyName::Backspace},    {"Del", KeyName::Delete},
      {"Left", KeyName::Left},   {"Right", KeyName::Right},     {"Home", KeyName::Home},
      {"End", KeyName::End},     {"Ins", KeyName::Insert},      {"Esc", KeyName::Escape},
      {"Break", KeyName::Break}, {"Refused", KeyName::Refused}, {"Other", KeyName::Other},
      {"Up", KeyName::Up},       {"Down", KeyName::Down},       {"Quit", KeyName::Quit},
  };
  List<Key> keys;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::size_t close = written[i] == '<' ? written.find('>', i) : Text::npos;
    if (close == Text::npos) {
      keys.push_back(CharacterKey(static_cast<unsigned char>(written[i])));
      continue;
    }
    keys.push_back(Key{kNames.at(written.substr(i + 1, close - i - 1)), 0});
    i = close;
  }
  return keys;
}

struct EditCase {
  Text keys;
  Text line;
  std::size_t cursor;
  int beeps;
};

const LineHistory kNoHistory(0);

struct Edited {
  LineEditor editor;
  int beeps = 0;
};

Edited Typed(const Text& written, const LineHistory& history = kNoHistory) {
  Edited edited{LineEditor(history)};
  for (const Key& key : Keys(written)) {
    edited.editor.Press(key);
    edited.beeps += edited.editor.TakeBeeps();
  }
  return edited;
}

TEST(LineEditor, EditsTheLineAsTheKeysSay) {
  const EditCase cases[] = {
      {"hello", "hello", 5, 0},
      {"abcdef<Home>XY", "XYcdef", 2, 0},           // overwrite by default
      {"abcdef<Home>XY<Ins>12", "XY12cdef", 4, 0},  // Insert switches to inserting
      {"abc<Ins><Home>1<Ins>2", "12bc", 2, 0},      // and back
      {"abcdef<Left><Left>X", "abcdXf", 5, 0},
      {"abc<Left><Left><Left><Left>X", "Xbc", 1, 0},             // Left stops at the start
      {"abc<Home><Right><Right><Right><Right>X", "abcX", 4, 0},  // Right stops at the end
      {"abcdef<BS><BS>", "abcd", 4, 0},
      {"abcdef<Home><Right><BS>", "bcdef", 0, 0},
      {"abc<Home><BS>", "abc", 0, 0},  // Backspace at the start does nothing
      {"abcdef<Home><Del><Del>", "cdef", 0, 0},
      {"abc<Del>", "abc", 3, 0},  // Del at the end does nothing
      {"abc<Home><End>d", "abcd", 4, 0},
      {"junk<Esc>ok", "ok", 2, 0},
      {"abc<Left><Esc><Esc>", "", 0, 0},
      {"a<Refused>b", "ab", 2, 1},
      {"a<Other>b", "ab", 2, 0},
      {"\x1A\x01\x04\x0F\x10\x11\x13\x16\x19\x7F", "\x1A\x01\x04\x0F\x10\x11\x13\x16\x19\x7F", 10,
       0},
      {"a\x02\x07\x09\x0B\x1B\x1C\x1F"
       "b",
       "ab", 2, 0},                          // other control bytes are ignored
      {"ab<Quit><Up><Down>c", "abc", 3, 0},  // keys with no use here
      {"\x80\xAF\xFF", "\x80\xAF\xFF", 3, 0},
  };
  for (const EditCase& c : cases) {
    const Edited edited = Typed(c.keys);
    EXPECT_EQ(edited.editor.Line(), c.line) << c.keys;
    EXPECT_EQ(edited.editor.Cursor(), c.cursor) << c.keys;
    EXPECT_EQ(edited.beeps, c.beeps) << c.keys;
    EXPECT_EQ(edited.editor.Outcome(), LineEditor::State::Editing) << c.keys;
  }
}

TEST(LineEditor, Holds255BytesAndBeepsAtEveryByteMore) {
  const Text full(255, 'x');
  const EditCase cases[] = {
      {full + "yz", full, 255, 2},
      {full + "<Home>A", "A" + full.substr(1), 1, 0},  // overwriting keeps the length
      {full + "<Home><Ins>A", full, 0, 1},
      {full + "<BS><Home><Ins>A", "A" + full.substr(1), 1, 0},
  };
  for (const EditCase& c : cases) {
    const Edited edited = Typed(c.keys);
    EXPECT_EQ(edited.editor.Line(), c.line);
    EXPECT_EQ(edited.editor.Cursor(), c.cursor);
    EXPECT_EQ(edited.beeps, c.beeps);
  }
}

TEST(LineEditor, EnterAndBreakEndTheReadAndLaterKeysChangeNothing) {
  const Edited entered = Typed("abc<Left><Left><Enter>xyz<Esc>");
  EXPECT_EQ(entered.editor.Outcome(), LineEditor::State::Entered);
  EXPECT_EQ(entered.editor.Line(), "abc");

  const Edited broken = Typed("hello<Home><Right><Break>x");
  EXPECT_EQ(broken.editor.Outcome(), LineEditor::State::Broken);
  EXPECT_EQ(broken.editor.Line(), "hello");
  EXPECT_EQ(broken.editor.Cursor(), 5u);  // the cursor goes to the end of the typed text first
}

// The history holds "first", "second" and a line that fills the limit; each walk starts from "now".
TEST(LineEditor, UpAndDownWalkThroughTheHistoryAndBackToTheLineBeingTyped) {
  LineHistory history(3);
  const Text full(255, 'x');
  for (const Text& line : {Text("zeroth"), Text("first"), Text("  "), Text("second"), full}) {
    history.Add(line);
  }
  ASSERT_EQ(history.Size(), 3u);  // the blank line is not kept; the oldest went when it was full
  const EditCase cases[] = {
      {"now<Up>", full, 255, 0},
      {"now<Up><Up>", "second", 6, 0},
      {"now<Up><Up><Up><Up><Up>", "first", 5, 0},  // Up on the oldest stays there
      {"now<Up><Up><Down>", full, 255, 0},
      {"now<Left><Up><Down>", "now", 3, 0},                // back at its end
      {"now<Up><Down><Down><Down>", "now", 3, 0},          // Down past the newest changes nothing
      {"now<Up><Up><BS>d<Home>S<Enter>", "Second", 1, 0},  // edited like a typed line
      {"now<Up>y<Home><Ins>y", full, 0, 2},                // within the limit
      {"now<Up><Up><BS><Down><Up>", "second", 6, 0},       // an edit is not kept in the history
      {"now<Up><Esc>new<Down><Up><Up>", "second", 6, 0},
  };
  for (const EditCase& c : cases) {
    const Edited edited = Typed(c.keys, history);
    EXPECT_EQ(edited.editor.Line(), c.line) << c.keys;
    EXPECT_EQ(edited.editor.Cursor(), c.cursor) << c.keys;
    EXPECT_EQ(edited.beeps, c.beeps) << c.keys;
  }
  EXPECT_EQ(history.At(1), "second");
}

}  // namespace
