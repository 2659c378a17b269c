// Which BIOS key words are the editing keys. A key without a character has 0 in the low byte; a
// grey key of an enhanced keyboard may have 0E0h there instead, which is also the character 'р'
// typed with Alt and the keypad, so 0E0h counts as a key only with an editing key's scan code.
#include "bios_keys.h"

namespace {

constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kCtrlBackspace = 0x7F;  // also ⌂ typed with Alt and the keypad
constexpr unsigned kBackspaceScanCode = 0x0E;
constexpr unsigned char kEnter = 0x0D;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kGreyKey = 0xE0;

KeyName KeyOfScanCode(unsigned scanCode) {
  switch (scanCode) {
    case 0x47:
      return KeyName::Home;
    case 0x48:
      return KeyName::Up;
    case 0x4B:
      return KeyName::Left;
    case 0x4D:
      return KeyName::Right;
    case 0x4F:
      return KeyName::End;
    case 0x50:
      return KeyName::Down;
    case 0x52:
      return KeyName::Insert;
    case 0x53:
      return KeyName::Delete;
    default:
      return KeyName::Other;
  }
}

}  // namespace

Key KeyFromBios(std::uint16_t word) {
  if (word == 0) return Key{KeyName::Break};
  const auto character = static_cast<unsigned char>(word & 0xFF);
  const KeyName scanKey = KeyOfScanCode(word >> 8);
  if (character == 0 || (character == kGreyKey && scanKey != KeyName::Other)) return Key{scanKey};
  if (character == kCtrlBackspace && (word >> 8) == kBackspaceScanCode) return Key{KeyName::Other};
  switch (character) {
    case kCtrlC:
      return Key{KeyName::Break};
    case kBackspace:
      return Key{KeyName::Backspace};
    case kEnter:
      return Key{KeyName::Enter};
    case kEscape:
      return Key{KeyName::Escape};
    default:
      return CharacterKey(character);
  }
}
