// The key decoder on the byte sequences that terminals send, and on keys typed by hand around Esc.
#include "runtime/posix/key_decoder.h"

#include <gtest/gtest.h>

namespace {

const char* Name(KeyName name) {
  switch (name) {
    case KeyName::Character:
      return "";
    case KeyName::Refused:
      return "<Refused>";
    case KeyName::Other:
      return "<Other>";
    case KeyName::Enter:
      return "<Enter>";
    case KeyName::Backspace:
      return "<BS>";
    case KeyName::Delete:
      return "<Del>";
    case KeyName::Left:
      return "<Left>";
    case KeyName::Right:
      return "<Right>";
    case KeyName::Home:
      return "<Home>";
    case KeyName::End:
      return "<End>";
    case KeyName::Insert:
      return "<Ins>";
    case KeyName::Escape:
      return "<Esc>";
    case KeyName::Up:
      return "<Up>";
    case KeyName::Down:
      return "<Down>";
    case KeyName::Break:
      return "<Break>";
    case KeyName::Quit:
      return "<Quit>";
  }
  return "?";
}

// The keys as text: a character as its code page 866 byte, every other key by its name.
Text TakenKeys(KeyDecoder& decoder) {
  Text keys;
  Key key;
  while (decoder.TakeKey(key)) {
    keys += key.name == KeyName::Character ? Text(1, static_cast<char>(key.byte)) : Name(key.name);
  }
  return keys;
}

Text Decode(TerminalCharset& charset, const List<Text>& chunks) {
  KeyDecoder decoder(charset);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) decoder.TimeOut();  // the chunks come apart, further than the escape timeout
    for (const char byte : chunks[i]) decoder.Feed(static_cast<unsigned char>(byte));
  }
  Text keys = TakenKeys(decoder);
  if (decoder.Pending()) keys += "<pending>";
  return keys;
}

struct DecodeCase {
  List<Text> chunks;
  Text keys;
};

void ExpectKeys(TerminalCharset& charset, const List<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    Text shown;
    for (const Text& chunk : c.chunks) shown += "[" + chunk + "]";
    EXPECT_EQ(Decode(charset, c.chunks), c.keys) << shown;
  }
}

TEST(KeyDecoder, ReadsTheEditingKeysOfTheCommonTerminals) {
  Utf8TerminalCharset utf8;
  ExpectKeys(utf8,
             {
                 {{"\x1b[D\x1b[C\x1bOD\x1bOC"},
                  "<Left><Right><Left><Right>"},  // xterm normal and application mode
                 {{"\x1b[H\x1b[F\x1bOH\x1bOF"}, "<Home><End><Home><End>"},  // xterm
                 {{"\x1b[1~\x1b[4~\x1b[2~\x1b[3~"},
                  "<Home><End><Ins><Del>"},            // VT220, Linux console, tmux
                 {{"\x1b[7~\x1b[8~"}, "<Home><End>"},  // rxvt
                 {{"\x1b[1;5D\x1b[1;2H\x1b[3;5~"}, "<Left><Home><Del>"},  // with Ctrl or Shift held
                 {{"\x1b[A\x1b[B\x1bOA\x1bOB\x1b[1;5A"}, "<Up><Down><Up><Down><Up>"},
                 {{"\x1b[5~\x1b[15~\x1bOP\x1b[[A"}, "<Other><Other><Other><Other>"},
                 {{"\x1b[?1;2c"
                   "a"},
                  "<Other>a"},  // a terminal's report is no text
                 {{"\r\n\r\r\n\n"}, "<Enter><Enter><Enter><Enter>"},  // CR LF is one Enter
                 {{"\x7f\x08\x03\x1c"}, "<BS><BS><Break><Quit>"},
                 {{"\x1a\x01\x09"}, "\x1a\x01\x09"},  // other control bytes pass on
             });
}

TEST(KeyDecoder, TellsALoneEscFromASequenceAndLosesNoByteAfterIt) {
  Utf8TerminalCharset utf8;
  ExpectKeys(utf8, {
                       {{"\x1b"}, "<pending>"},
                       {{"\x1b", ""}, "<Esc>"},
                       {{"\x1b\x1b", ""}, "<Esc>"},
                       {{"\x1bok"}, "<Other>k"},      // Alt+o: one key, typing nothing
                       {{"\x1bO", "k"}, "<Other>k"},  // Alt+O, then k by hand
                       {{"\x1b[", ""}, "<Other>"},    // Alt+[
                       {{"\x1b\xD1\x8F"
                         "a"},
                        "<Other>a"},  // Alt with a Cyrillic letter
                       {{"\x1b\x1b[D\x1b\r\x1b\x7f"},
                        "<Other><Other><Other>"},    // Alt+Left, +Enter, +Backspace
                       {{"\x1b\x03"}, "<Break>"},    // a break is never lost
                       {{"\x1b", "[D"}, "<Esc>[D"},  // typed by hand, slower than a terminal
                       {{"\x1b[1", "x"}, "<Other>x"},
                       {{"\x1b[1\x03"}, "<Break>"},  // a control byte is never part of a sequence
                   });
}

TEST(KeyDecoder, TakesUtf8CharactersIntoCodePage866AndRefusesTheRest) {
  Utf8TerminalCharset utf8;
  ExpectKeys(utf8, {
                       {{"\xD0\x9F\xD1\x80\xD0\xB8 \xD0\x81"}, "\x8F\xE0\xA8 \xF0"},  // При Ё
                       {{"\xE2\x82\xAC!"}, "<Refused>!"},  // € has no code page 866 form
                       {{"\xFF"
                         "a\xD0"
                         "b"},
                        "<Refused>a<Refused>b"},  // invalid and broken sequences
                       {{"\xD0\x1b[D"}, "<Refused><Left>"},
                       {{"\xE2\x94\x80\xE2\x96\x88"}, "\xC4\xDB"},  // box drawing and blocks
                       {{"\xE2\x8C\x82\x7f"}, "\x7f<BS>"},  // ⌂ is 0x7F; the key 0x7F is not
                   });
}

TEST(KeyDecoder, RefusesEveryNonAsciiByteInTheCLocale) {
  LocaleTerminalCharset ascii;  // the test runs in the C locale
  ExpectKeys(ascii, {
                        {{"ok\xD0\x9F!"}, "ok<Refused><Refused>!"},
                        {{"\x1b[D"
                          "a"},
                         "<Left>a"},
                    });
}

TEST(KeyDecoder, TakesTheCursorReportAsNoKeyAndKeepsTheLastOne) {
  Utf8TerminalCharset utf8;
  KeyDecoder decoder(utf8);
  for (const char byte : Text("a\x1b[3;17Rb\x1b[12;40R\x1b[5R")) {
    decoder.Feed(static_cast<unsigned char>(byte));
  }
  EXPECT_EQ(TakenKeys(decoder), "ab<Other>");  // ESC [ 5 R is no report (Shift+F3 somewhere)
  const std::optional<CursorReport> report = decoder.TakeCursorReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->row, 12);
  EXPECT_EQ(report->column, 40);
  EXPECT_FALSE(decoder.TakeCursorReport().has_value());
}

TEST(KeyDecoder, ResetForgetsAHalfReadKey) {
  Utf8TerminalCharset utf8;
  KeyDecoder decoder(utf8);
  for (const char byte : Text("x\x1b[1")) decoder.Feed(static_cast<unsigned char>(byte));
  decoder.Reset();
  decoder.Feed('D');
  Key key;
  ASSERT_TRUE(decoder.TakeKey(key));
  EXPECT_EQ(key, CharacterKey('D'));
  EXPECT_FALSE(decoder.TakeKey(key));
}

}  // namespace
