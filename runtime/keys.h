// The keys of the keyboard line read, as every platform's keyboard layer delivers them to the line
// editor: a character already in code page 866, or one of the editing keys.
#pragma once

enum class KeyName {
  Character,  // byte holds the character in code page 866
  Refused,    // a character that code page 866 cannot hold
  Other,      // a key without a meaning in the line read (function keys, Alt chords)
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  Insert,
  Escape,
  Up,     // the line typed before, from the history
  Down,   // the line typed after it
  Break,  // Ctrl+C
  Quit,   // Ctrl+\ at a terminal, which ends the program there as its signal does
};

struct Key {
  KeyName name = KeyName::Other;
  unsigned char byte = 0;

  bool operator==(const Key&) const = default;
};

inline Key CharacterKey(unsigned char byte) { return Key{KeyName::Character, byte}; }
