// Fuzzes the key decoder of the terminal console on a UTF-8 terminal: no byte vanishes without
// a trace, a lone Esc keeps the bytes after it, an Esc at once before a key is that key with Alt,
// and the keys of real terminals sent one after the other come out as those keys, in order. The
// first byte of an input picks the property.
#include <iterator>

#include "fuzz/fuzz_check.h"
#include "runtime/posix/key_decoder.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

List<Key> TakeKeys(KeyDecoder& decoder) {
  List<Key> keys;
  Key key;
  while (decoder.TakeKey(key)) keys.push_back(key);
  return keys;
}

List<Key> Decoded(const Text& bytes) {
  Utf8TerminalCharset charset;
  KeyDecoder decoder(charset);
  for (const char byte : bytes) decoder.Feed(static_cast<unsigned char>(byte));
  decoder.TimeOut();
  return TakeKeys(decoder);
}

// Each byte gives a key, or is kept inside an unfinished sequence or character, or ends the
// terminal's report of its cursor, or is the LF of a CR LF pair. Pauses between the bytes, where
// the input asks for them, end every sequence.
void EveryByteConsumedOrKept(FuzzInput& input) {
  unsigned pauses = input.Byte();
  const Text bytes = input.Rest();
  Utf8TerminalCharset charset;
  KeyDecoder decoder(charset);
  unsigned char previous = 0;
  for (const char signedByte : bytes) {
    const auto byte = static_cast<unsigned char>(signedByte);
    if (pauses & 1) {
      decoder.TimeOut();
      Require(!decoder.Pending(), "a pause ends every sequence");
      TakeKeys(decoder);
    }
    pauses = pauses >> 1 | (pauses & 1) << 7;
    decoder.Feed(byte);
    const bool gaveKeys = !TakeKeys(decoder).empty();
    const bool reported = decoder.TakeCursorReport().has_value();
    const bool kept = decoder.Pending() || charset.Pending() || reported;
    Require(gaveKeys || kept || (byte == '\n' && previous == '\r'),
            "every byte is consumed or kept");
    previous = byte;
  }
  decoder.TimeOut();
  Require(!decoder.Pending(), "the last pause ends the last sequence");
}

// An Esc that no sequence follows is a key of its own after a pause, and whatever came after it
// decodes as it would have alone. At once before a plain byte, the Esc makes one key with that byte
// (Alt with it), which types nothing; a break stays a break, and the rest decodes as alone.
void LoneEscKeepsWhatFollows(FuzzInput& input) {
  const Text rest = input.Rest();
  List<Key> expected{Key{KeyName::Escape}};
  const List<Key> alone = Decoded(rest);
  expected.insert(expected.end(), alone.begin(), alone.end());

  Utf8TerminalCharset charset;
  KeyDecoder decoder(charset);
  decoder.Feed(kEsc);
  decoder.TimeOut();
  for (const char byte : rest) decoder.Feed(static_cast<unsigned char>(byte));
  decoder.TimeOut();
  Require(TakeKeys(decoder) == expected, "after a pause, a lone Esc keeps the bytes after it");

  const unsigned char first = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
  if (!rest.empty() && first != '[' && first != 'O' && first != kEsc && first < 0x80) {
    List<Key> chord{Key{first == 0x03 ? KeyName::Break : KeyName::Other}};
    const List<Key> after = Decoded(rest.substr(1));
    chord.insert(chord.end(), after.begin(), after.end());
    Require(Decoded(Text(1, static_cast<char>(kEsc)) + rest) == chord,
            "Esc at once before a byte is Alt with it");
  }
}

struct KnownKey {
  const char* bytes;
  List<Key> keys;
  bool pauseAfter = false;  // typed by hand: the escape timeout passes before the next key
};

const KnownKey kKnownKeys[] = {
    {"\x1b[D", {Key{KeyName::Left}}},  // xterm, normal and application cursor mode
    {"\x1b[C", {Key{KeyName::Right}}},
    {"\x1bOD", {Key{KeyName::Left}}},
    {"\x1bOC", {Key{KeyName::Right}}},
    {"\x1b[H", {Key{KeyName::Home}}},
    {"\x1b[F", {Key{KeyName::End}}},
    {"\x1bOH", {Key{KeyName::Home}}},
    {"\x1bOF", {Key{KeyName::End}}},
    {"\x1b[1;5D", {Key{KeyName::Left}}},  // with Ctrl or Shift held
    {"\x1b[1;2H", {Key{KeyName::Home}}},
    {"\x1b[3;5~", {Key{KeyName::Delete}}},
    {"\x1b[1~", {Key{KeyName::Home}}},  // VT220, the Linux console, tmux
    {"\x1b[4~", {Key{KeyName::End}}},
    {"\x1b[2~", {Key{KeyName::Insert}}},
    {"\x1b[3~", {Key{KeyName::Delete}}},
    {"\x1b[7~", {Key{KeyName::Home}}},  // rxvt
    {"\x1b[8~", {Key{KeyName::End}}},
    {"\x1b[A", {Key{KeyName::Up}}},
    {"\x1b[B", {Key{KeyName::Down}}},
    {"\x1bOA", {Key{KeyName::Up}}},
    {"\x1b[5~", {Key{KeyName::Other}}},  // page up, F1, F5 of xterm and the Linux console
    {"\x1bOP", {Key{KeyName::Other}}},
    {"\x1b[15~", {Key{KeyName::Other}}},
    {"\x1b[[A", {Key{KeyName::Other}}},
    {"\x1b[?1;2c", {Key{KeyName::Other}}},  // a terminal's report
    {"\x1b[24;80R", {}},                    // where the cursor is: no key
    {"\r", {Key{KeyName::Enter}}},
    {"\r\n", {Key{KeyName::Enter}}},
    {"\x7f", {Key{KeyName::Backspace}}},
    {"\x08", {Key{KeyName::Backspace}}},
    {"\x03", {Key{KeyName::Break}}},
    {"\x1c", {Key{KeyName::Quit}}},
    {"\x1b", {Key{KeyName::Escape}}, true},
    {"\x1bo", {Key{KeyName::Other}}},         // Alt+o
    {"\x1b\xD0\x9F", {Key{KeyName::Other}}},  // Alt+П
    {"\x1b\x1b[D", {Key{KeyName::Other}}},    // Alt+Left
    {"a", {CharacterKey('a')}},
    {"[", {CharacterKey('[')}},
    {"O", {CharacterKey('O')}},
    {"~", {CharacterKey('~')}},
    {"\x09", {CharacterKey(0x09)}},
    {"\x1a", {CharacterKey(0x1A)}},
    {"\xD0\x9F", {CharacterKey(0x8F)}},         // П
    {"\xD0\x81", {CharacterKey(0xF0)}},         // Ё
    {"\xE2\x94\x80", {CharacterKey(0xC4)}},     // box drawing
    {"\xE2\x8C\x82", {CharacterKey(0x7F)}},     // ⌂
    {"\xE2\x82\xAC", {Key{KeyName::Refused}}},  // € has no code page 866 form
};

void KnownKeysInARow(FuzzInput& input) {
  Utf8TerminalCharset charset;
  KeyDecoder decoder(charset);
  List<Key> expected;
  while (!input.Empty()) {
    const KnownKey& known = kKnownKeys[input.Byte() % std::size(kKnownKeys)];
    for (const char* byte = known.bytes; *byte != '\0'; ++byte)
      decoder.Feed(static_cast<unsigned char>(*byte));
    if (known.pauseAfter) decoder.TimeOut();
    expected.insert(expected.end(), known.keys.begin(), known.keys.end());
  }
  Require(!decoder.Pending(), "known keys leave nothing pending");
  Require(TakeKeys(decoder) == expected, "known keys in a row give their keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.Byte() % 3) {
    case 0:
      EveryByteConsumedOrKept(input);
      break;
    case 1:
      LoneEscKeepsWhatFollows(input);
      break;
    default:
      KnownKeysInARow(input);
      break;
  }
  return 0;
}
