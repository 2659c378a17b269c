// The key decoder on the byte sequences that terminals send, and on keys typed by hand around Esc.
#include "runtime/posix/key_decoder.h"

#include <gtest/gtest.h>

namespace {

const char* Name(KeyName name) {
  switch (name) {
    case KeyName::Character: return "";
    case KeyName::Refused: return "<Refused>";
    case KeyName::Other: return "<Other>";
    case KeyName::Enter: return "<Enter>";
    case KeyName::Backspace: return "<BS>";
    case KeyName::Delete: return "<Del>";
    case KeyName::Left: return "<Left>";
    case KeyName::Right: return "<Right>";
    case KeyName::Home: return "<Home>";
    case KeyName::End: return "<End>";
    case KeyName::Insert: return "<Ins>";
    case KeyName::Escape: return "<Esc>";
    case KeyName::Break: return "<Break>";
  }
  return "?";
}

// The keys as text: a character as its code page 866 byte, every other key by its name.
Text Decode(TerminalCharset& charset, const List<Text>& chunks) {
  KeyDecoder decoder(charset);
  Text keys;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) decoder.TimeOut();  // the chunks come apart, further than the escape timeout
    for (const char byte : chunks[i]) decoder.Feed(static_cast<unsigned char>(byte));
  }
  Key key;
  while (decoder.TakeKey(key)) keys += key.name == KeyName::Character ? Text(1, static_cast<char>(key.byte)) : Name(key.name);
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
  ExpectKeys(utf8, {
      {{"\x1b[D\x1b[C\x1bOD\x1bOC"}, "<Left><Right><Left><Right>"},        // xterm normal and application mode
      {{"\x1b[H\x1b[F\x1bOH\x1bOF"}, "<Home><End><Home><End>"},            // xterm
      {{"\x1b[1~\x1b[4~\x1b[2~\x1b[3~"}, "<Home><End><Ins><Del>"},         // VT220, Linux console, tmux
      {{"\x1b[7~\x1b[8~"}, "<Home><End>"},                                // rxvt
      {{"\x1b[1;5D\x1b[1;2H\x1b[3;5~"}, "<Left><Home><Del>"},              // with Ctrl or Shift held
      {{"\x1b[A\x1b[B\x1b[5~\x1b[15~\x1bOP\x1b[[A"}, "<Other><Other><Other><Other><Other><Other>"},
      {{"\x1b[?1;2c" "a"}, "<Other>a"},                                    // a terminal's report is no text
      {{"\r\n\r\r\n\n"}, "<Enter><Enter><Enter><Enter>"},                  // CR LF is one Enter
      {{"\x7f\x08\x03"}, "<BS><BS><Break>"},
      {{"\x1a\x01\x09"}, "\x1a\x01\x09"},                                  // other control bytes pass on
  });
}

TEST(KeyDecoder, TellsALoneEscFromASequenceAndLosesNoByteAfterIt) {
  Utf8TerminalCharset utf8;
  ExpectKeys(utf8, {
      {{"\x1b"}, "<pending>"},
      {{"\x1b", ""}, "<Esc>"},
      {{"\x1bok"}, "<Esc>ok"},                                      // Alt+o: Esc and the letter
      {{"\x1b\x1b[D"}, "<Esc><Left>"},
      {{"\x1b\r"}, "<Esc><Enter>"},
      {{"\x1b", "[D"}, "<Esc>[D"},                                  // typed by hand, slower than a terminal
      {{"\x1b[1", "x"}, "<Esc>[1x"},
      {{"\x1b[1\x03"}, "<Break>"},                                  // a control byte is never part of a sequence
  });
}

TEST(KeyDecoder, TakesUtf8CharactersIntoCodePage866AndRefusesTheRest) {
  Utf8TerminalCharset utf8;
  ExpectKeys(utf8, {
      {{"\xD0\x9F\xD1\x80\xD0\xB8 \xD0\x81"}, "\x8F\xE0\xA8 \xF0"},      // При Ё
      {{"\xE2\x82\xAC!"}, "<Refused>!"},                               // € has no code page 866 form
      {{"\xFF" "a\xD0" "b"}, "<Refused>a<Refused>b"},                  // invalid and broken sequences
      {{"\xD0\x1b[D"}, "<Refused><Left>"},
      {{"\xE2\x94\x80\xE2\x96\x88"}, "\xC4\xDB"},                     // box drawing and blocks
  });
}

TEST(KeyDecoder, RefusesEveryNonAsciiByteInTheCLocale) {
  LocaleTerminalCharset ascii;  // the test runs in the C locale
  ExpectKeys(ascii, {
      {{"ok\xD0\x9F!"}, "ok<Refused><Refused>!"},
      {{"\x1b[D" "a"}, "<Left>a"},
  });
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
