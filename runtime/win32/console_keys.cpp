// The key event translation. The editing keys are known by their virtual key; everything else by
// the character the console made of it, so that the keyboard layout, AltGr and dead keys are the
// system's business. Read with processed input off, Ctrl+C arrives as the character 3.
#include "runtime/win32/console_keys.h"

#include "runtime/cp866.h"

namespace {

std::optional<KeyName> EditingKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_RETURN:
      return KeyName::Enter;
    case VK_BACK:
      return KeyName::Backspace;
    case VK_DELETE:
      return KeyName::Delete;
    case VK_LEFT:
      return KeyName::Left;
    case VK_RIGHT:
      return KeyName::Right;
    case VK_HOME:
      return KeyName::Home;
    case VK_END:
      return KeyName::End;
    case VK_INSERT:
      return KeyName::Insert;
    case VK_ESCAPE:
      return KeyName::Escape;
    case VK_UP:
      return KeyName::Up;
    case VK_DOWN:
      return KeyName::Down;
    default:
      return std::nullopt;
  }
}

bool IsModifierOrLock(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Alt with a key gives no character on the PC keyboard; Ctrl with Alt is AltGr, which does.
bool IsAltChord(DWORD state) {
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  return alt && (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
}

// A digit of the keypad typed with Alt held, as the keypad sends it with Num Lock on or off.
bool IsAltKeypadDigit(const KEY_EVENT_RECORD& event) {
  if (!IsAltChord(event.dwControlKeyState) || (event.dwControlKeyState & ENHANCED_KEY) != 0)
    return false;
  switch (event.wVirtualKeyCode) {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
      return true;
    default:
      return event.wVirtualKeyCode >= VK_NUMPAD0 && event.wVirtualKeyCode <= VK_NUMPAD9;
  }
}

// The control characters typed with Ctrl, as a terminal sends them in raw mode.
Key ControlKey(unsigned char byte) {
  switch (byte) {
    case 0x03:
      return Key{KeyName::Break};
    case 0x08:
    case 0x7F:
      return Key{KeyName::Backspace};
    case '\r':
    case '\n':
      return Key{KeyName::Enter};  // Ctrl+Enter gives LF
    case 0x1B:
      return Key{KeyName::Escape};
    default:
      return CharacterKey(byte);  // the editor knows which control bytes a line takes
  }
}

// A character beyond the Basic Multilingual Plane comes as two events, one per surrogate; the
// first one is refused, so that it beeps once.
std::optional<Key> CharacterKeyFor(wchar_t unit) {
  if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
  if (unit < 0x20 || unit == 0x7F) return ControlKey(static_cast<unsigned char>(unit));
  if (unit >= 0xD800 && unit <= 0xDBFF) return Key{KeyName::Refused};
  unsigned char byte = 0;
  if (!TypedCharacterToCp866(static_cast<char32_t>(unit), byte)) return Key{KeyName::Refused};
  return CharacterKey(byte);
}

}  // namespace

std::optional<Key> TranslateKeyEvent(const KEY_EVENT_RECORD& event) {
  const wchar_t unit = event.uChar.UnicodeChar;
  // Alt held while digits are typed on the keypad gives its character when Alt is let go.
  if (!event.bKeyDown) {
    if (event.wVirtualKeyCode == VK_MENU && unit != 0) return CharacterKeyFor(unit);
    return std::nullopt;
  }
  if (IsAltKeypadDigit(event)) return std::nullopt;
  if (const std::optional<KeyName> name = EditingKey(event.wVirtualKeyCode)) return Key{*name};
  if (unit != 0 && !IsAltChord(event.dwControlKeyState)) return CharacterKeyFor(unit);
  if (IsModifierOrLock(event.wVirtualKeyCode)) return std::nullopt;
  return Key{KeyName::Other};
}
