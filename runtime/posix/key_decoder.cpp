// The key decoder. Sequences are parsed by their form (ESC [ parameters final, ESC O final), so
// that an unknown one is swallowed whole instead of typing its tail into the line.
#include "runtime/posix/key_decoder.h"

#include <cstdlib>

namespace {

constexpr unsigned char kEsc = 0x1B;
// Longer than any key's sequence; a longer run is not from a key.
constexpr std::size_t kMaxSequence = 32;

// ESC [ n ~: VT220 and the Linux console number their editing keys, rxvt has its own Home and End.
KeyName NumberedKey(const Text& parameters) {
  const int number = std::atoi(parameters.c_str());
  switch (number) {
    case 1: case 7: return KeyName::Home;
    case 2: return KeyName::Insert;
    case 3: return KeyName::Delete;
    case 4: case 8: return KeyName::End;
    default: return KeyName::Other;
  }
}

// ESC [ letter and ESC O letter (xterm's normal and application cursor modes); a modifier in the
// parameters (ESC [ 1 ; 5 D for Ctrl+Left) leaves the key as it is.
KeyName LetterKey(unsigned char final) {
  switch (final) {
    case 'C': return KeyName::Right;
    case 'D': return KeyName::Left;
    case 'H': return KeyName::Home;
    case 'F': return KeyName::End;
    default: return KeyName::Other;
  }
}

}  // namespace

bool KeyDecoder::TakeKey(Key& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  sequence_.clear();
  afterCarriageReturn_ = false;
  keys_.clear();
  charset_.Reset();
}

void KeyDecoder::Feed(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      Ground(byte);
      break;
    case State::Escape:
      if (byte == '[' || byte == 'O') {
        state_ = State::Sequence;
        sequence_.assign(1, static_cast<char>(byte));
      } else {
        // Esc, then another key at once (Alt+key sends this): both keys count.
        state_ = State::Ground;
        Emit(KeyName::Escape);
        Ground(byte);
      }
      break;
    case State::Sequence:
      InSequence(byte);
      break;
  }
}

void KeyDecoder::TimeOut() {
  if (state_ == State::Ground) return;
  const Text typed = state_ == State::Sequence ? sequence_ : Text();
  state_ = State::Ground;
  sequence_.clear();
  Emit(KeyName::Escape);
  for (const char byte : typed) Ground(static_cast<unsigned char>(byte));
}

void KeyDecoder::Ground(unsigned char byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == kEsc) {
    EndBrokenCharacter();
    state_ = State::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    EndBrokenCharacter();
    Control(byte, afterCarriageReturn);
  } else {
    Character(byte);
  }
}

// Enter sends CR in raw mode; a LF alone (Ctrl+J, or a program that types "\n") is Enter too, but
// the LF of a CR LF pair is not a second one.
void KeyDecoder::Control(unsigned char byte, bool afterCarriageReturn) {
  switch (byte) {
    case '\r':
      afterCarriageReturn_ = true;
      Emit(KeyName::Enter);
      break;
    case '\n':
      if (!afterCarriageReturn) Emit(KeyName::Enter);
      break;
    case 0x03:
      Emit(KeyName::Break);
      break;
    case 0x08:
    case 0x7F:
      Emit(KeyName::Backspace);
      break;
    default:
      Emit(KeyName::Character, byte);  // the editor knows which control bytes a line takes
      break;
  }
}

void KeyDecoder::Character(unsigned char byte) {
  char32_t character = 0;
  const TerminalCharset::Result result = charset_.Decode(byte, character);
  if (result == TerminalCharset::Result::NeedMore) return;
  unsigned char cp866 = 0;
  if (result == TerminalCharset::Result::CodePoint && UnicodeToCp866(character, cp866)) {
    Emit(KeyName::Character, cp866);
  } else {
    Emit(KeyName::Refused);
  }
  if (result == TerminalCharset::Result::Invalid && charset_.Reprocess()) Character(byte);
}

// A control key in the middle of a character's bytes ends that character unfinished.
void KeyDecoder::EndBrokenCharacter() {
  if (!charset_.Pending()) return;
  charset_.Reset();
  Emit(KeyName::Refused);
}

void KeyDecoder::InSequence(unsigned char byte) {
  // The Linux console's F1 to F5 are ESC [ [ letter.
  const bool linuxFunctionKey = sequence_ == "[" && byte == '[';
  if (byte >= 0x40 && byte <= 0x7E && !linuxFunctionKey) {
    FinishSequence(byte);
  } else if (((byte >= 0x20 && byte <= 0x3F) || linuxFunctionKey) && sequence_.size() < kMaxSequence) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    // Not a sequence after all: what came so far is dropped, the byte is a key of its own.
    state_ = State::Ground;
    sequence_.clear();
    Ground(byte);
  }
}

void KeyDecoder::FinishSequence(unsigned char final) {
  const Text parameters = sequence_.substr(1);
  const bool linuxFunctionKey = !parameters.empty() && parameters[0] == '[';
  state_ = State::Ground;
  sequence_.clear();
  if (final == '~') {
    Emit(NumberedKey(parameters));
  } else {
    Emit(linuxFunctionKey ? KeyName::Other : LetterKey(final));
  }
}
