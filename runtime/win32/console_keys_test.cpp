// The console key events as the line editor gets them: a table of events and their keys.
#include "runtime/win32/console_keys.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the four fields of a console event that TranslateKeyEvent reads, and the
// key it must give. The label goes only into the failure message.
struct KeyCase {
  const char* what;
  // False stands for a release, which gives a key only when Alt is let go with a character
  // attached.
  bool down;
  WORD virtualKey;
  wchar_t unit;
  DWORD state;
  // Empty means that the event yields nothing at all, which differs from Key{KeyName::Refused} and
  // Key{KeyName::Other}: those are keys handed on to the reader.
  std::optional<Key> expected;
};

KEY_EVENT_RECORD Event(const KeyCase& c) {
  // The braces zero the whole record, so the scan code, which no row sets, is 0 and not a stray
  // value.
  KEY_EVENT_RECORD event{};
  event.bKeyDown = c.down ? TRUE : FALSE;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = c.virtualKey;
  event.uChar.UnicodeChar = c.unit;
  event.dwControlKeyState = c.state;
  return event;
}

constexpr std::nullopt_t kNoKey = std::nullopt;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
// Without a Ctrl bit this counts as an Alt chord, so Alt+O gives Other although its event carries
// the character 'o'.
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. The Ctrl bit keeps the state from
// counting as an Alt chord, so '@' typed with it comes through as a character.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

TEST(ConsoleKeys, EventsBecomeTheKeysOfTheLineEditor) {
  // Several rows pin the order of the checks. VK_END with Alt and no ENHANCED_KEY must be taken as
  // a keypad digit before the editing keys are looked up, or it would move the cursor to the end
  // of the line in the middle of an Alt code.
  const KeyCase cases[] = {
      {"letter", true, 'A', L'a', 0, CharacterKey('a')},
      {"Cyrillic letter, as cp866", true, 'G', L'\u043F', 0, CharacterKey(0xAF)},
      {"Yo, as cp866", true, VK_OEM_3, L'\u0401', SHIFT_PRESSED, CharacterKey(0xF0)},
      {"box drawing character", true, 0, L'\u2554', 0, CharacterKey(0xC9)},
      {"AltGr character", true, 'Q', L'@', kAltGr, CharacterKey('@')},
      {"character without cp866 form", true, 'E', L'\u20AC', kAltGr, Key{KeyName::Refused}},
      {"first half of a surrogate pair", true, 0, static_cast<wchar_t>(0xD83D), 0,
       Key{KeyName::Refused}},
      {"second half of a surrogate pair", true, 0, static_cast<wchar_t>(0xDE00), 0, kNoKey},
      {"Enter", true, VK_RETURN, L'\r', 0, Key{KeyName::Enter}},
      {"keypad Enter", true, VK_RETURN, L'\r', ENHANCED_KEY, Key{KeyName::Enter}},
      {"Ctrl+Enter", true, VK_RETURN, L'\n', kCtrl, Key{KeyName::Enter}},
      {"Backspace", true, VK_BACK, L'\b', 0, Key{KeyName::Backspace}},
      {"Ctrl+Backspace", true, VK_BACK, 0x7F, kCtrl, Key{KeyName::Backspace}},
      {"Ctrl+H", true, 'H', L'\b', kCtrl, Key{KeyName::Backspace}},
      {"Esc", true, VK_ESCAPE, 0x1B, 0, Key{KeyName::Escape}},
      {"Ctrl+C", true, 'C', 0x03, kCtrl, Key{KeyName::Break}},
      {"Ctrl+Z, a character of the line", true, 'Z', 0x1A, kCtrl, CharacterKey(0x1A)},
      {"Ctrl+B, left to the editor", true, 'B', 0x02, kCtrl, CharacterKey(0x02)},
      {"Left", true, VK_LEFT, 0, ENHANCED_KEY, Key{KeyName::Left}},
      {"Right", true, VK_RIGHT, 0, ENHANCED_KEY, Key{KeyName::Right}},
      {"Home", true, VK_HOME, 0, ENHANCED_KEY, Key{KeyName::Home}},
      {"End", true, VK_END, 0, ENHANCED_KEY, Key{KeyName::End}},
      {"Insert", true, VK_INSERT, 0, ENHANCED_KEY, Key{KeyName::Insert}},
      {"Delete", true, VK_DELETE, 0, ENHANCED_KEY, Key{KeyName::Delete}},
      {"keypad Left, Num Lock off", true, VK_LEFT, 0, 0, Key{KeyName::Left}},
      {"keypad 4, Num Lock on", true, VK_NUMPAD4, L'4', NUMLOCK_ON, CharacterKey('4')},
      {"Ctrl+Left", true, VK_LEFT, 0, ENHANCED_KEY | kCtrl, Key{KeyName::Left}},
      {"Up", true, VK_UP, 0, ENHANCED_KEY, Key{KeyName::Up}},
      {"keypad Down, Num Lock off", true, VK_DOWN, 0, 0, Key{KeyName::Down}},
      {"the glyph of 0x7F", true, 0, L'\u2302', 0, CharacterKey(0x7F)},
      {"F1", true, VK_F1, 0, 0, Key{KeyName::Other}},
      {"Shift alone", true, VK_SHIFT, 0, SHIFT_PRESSED, kNoKey},
      {"Ctrl alone", true, VK_CONTROL, 0, kCtrl, kNoKey},
      {"Caps Lock", true, VK_CAPITAL, 0, CAPSLOCK_ON, kNoKey},
      {"a key let go", false, 'A', L'a', 0, kNoKey},
      {"Alt+keypad digit, Num Lock on", true, VK_NUMPAD1, 0, kAlt | NUMLOCK_ON, kNoKey},
      {"Alt+keypad digit, Num Lock off", true, VK_END, 0, kAlt, kNoKey},
      {"Alt let go after keypad digits", false, VK_MENU, L'\u00B0', 0, CharacterKey(0xF8)},
      {"Alt+letter", true, 'O', L'o', kAlt, Key{KeyName::Other}},
      {"Alt let go alone", false, VK_MENU, 0, 0, kNoKey},
  };
  for (const KeyCase& c : cases) {
    // An empty optional equals only another empty one, so a Refused key where nothing is expected
    // fails the row. EXPECT lets the remaining rows run.
    EXPECT_EQ(TranslateKeyEvent(Event(c)), c.expected) << c.what;
  }
}

}  // namespace
