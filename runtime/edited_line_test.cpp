// The order of the keyboard line read: which keys are taken before each drawing, what the display
// is told, and what is left in the source for the next read.
#include "runtime/edited_line.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Keys written as text, in batches that come apart ('|' is a wait): '\n' is Enter, '!' Ctrl+C,
// '?' a refused character, '<' Left, '^' Up, '~' Ctrl+\ (which the terminal's source acts on);
// every other byte is that character.
Key KeyOf(char written) {
  switch (written) {
    case '\n':
      return Key{KeyName::Enter};
    case '!':
      return Key{KeyName::Break};
    case '?':
      return Key{KeyName::Refused};
    case '<':
      return Key{KeyName::Left};
    case '^':
      return Key{KeyName::Up};
    case '~':
      return Key{KeyName::Quit};
    default:
      return CharacterKey(static_cast<unsigned char>(written));
  }
}

// The source and the display write what they are asked into one log, so that its order shows.
class FakeKeys : public KeySource {
 public:
  FakeKeys(const Text& written, Text& log) : written_(written), log_(log) {}

  bool TakeKey(Key& key, const Text& line) override {
    if (next_ == written_.size() || written_[next_] == '|') return false;
    key = KeyOf(written_[next_++]);
    if (key.name == KeyName::Quit) log_ += "quit " + line + "; ";
    return true;
  }
  void AwaitKeys(const Text& line) override {
    log_ += "wait " + line + "; ";
    if (next_ < written_.size()) {
      ++next_;
      return;
    }
    ADD_FAILURE() << "the read waited after the last key";
    written_ += "!";  // which ends the read
  }
  Text Rest() const { return written_.substr(next_); }

 private:
  Text written_;
  std::size_t next_ = 0;
  Text& log_;
};

class FakeDisplay : public EditDisplay {
 public:
  FakeDisplay(bool outdated, Text& log) : outdated_(outdated), log_(log) {}

  void BeginEdit() override { log_ += "begin; "; }
  void ShowEdit(const Text& line, std::size_t cursor, int beeps) override {
    log_ += "show " + line + " " + std::to_string(cursor) + " " + std::to_string(beeps) + "; ";
    outdated_ = false;
  }
  void FinishEdit(const Text& line) override { log_ += "finish " + line; }
  bool EditOutdated() const override { return outdated_; }

 private:
  bool outdated_;
  Text& log_;
};

struct ReadCase {
  Text keys;
  bool outdated;  // the display asks to be drawn again before the first wait
  Text line;
  bool broken;
  Text log;
};

TEST(ReadEditedLine, TakesEveryKeyAlreadyTypedBeforeItDrawsAndDrawsOnlyWhatChanged) {
  LineHistory history(2);
  history.Add("earlier");
  const ReadCase cases[] = {
      {"hello\n", false, "hello", false, "begin; show hello 5 0; finish hello"},
      {"ab|c<|\n", false, "abc", false,
       "begin; show ab 2 0; wait ab; show abc 2 0; wait abc; show abc 2 0; finish abc"},
      // nothing is drawn for a wait without keys, unless the display asks for it
      {"|a||\n", false, "a", false,
       "begin; wait ; show a 1 0; wait a; wait a; show a 1 0; finish a"},
      {"|ab\n", true, "ab", false, "begin; show  0 0; wait ; show ab 2 0; finish ab"},
      // the refused keys beep once, with the drawing after them
      {"a??|\n", false, "a", false, "begin; show a 1 2; wait a; show a 1 0; finish a"},
      {"ab<!", false, "ab", true, "begin; show ab 2 0; finish ab"},
      {"^\n", false, "earlier", false, "begin; show earlier 7 0; finish earlier"},
      // the source sees the line as it is when it acts on a key itself
      {"ab~c\n", false, "abc", false, "begin; quit ab; show abc 3 0; finish abc"},
  };
  for (const ReadCase& c : cases) {
    Text log;
    FakeKeys keys(c.keys, log);
    FakeDisplay display(c.outdated, log);
    const EditedLine edited = ReadEditedLine(keys, display, history);
    EXPECT_EQ(edited.line, c.line) << c.keys;
    EXPECT_EQ(edited.broken, c.broken) << c.keys;
    EXPECT_EQ(log, c.log) << c.keys;
  }
}

TEST(ReadEditedLine, LeavesTheKeysTypedAfterEnterForTheNextRead) {
  const LineHistory history(0);
  Text log;
  FakeKeys keys("one\ntw|o\nthree", log);
  FakeDisplay display(false, log);
  EXPECT_EQ(ReadEditedLine(keys, display, history).line, "one");
  EXPECT_EQ(keys.Rest(), "tw|o\nthree");
  EXPECT_EQ(ReadEditedLine(keys, display, history).line, "two");
  EXPECT_EQ(keys.Rest(), "three");
}

}  // namespace
