// The key decoder. Sequences are parsed by their form (ESC [ parameters final, ESC O final), so
// that an unknown one is swallowed whole instead of typing its tail into the line.
#include "runtime/posix/key_decoder.h"

#include <cstdlib>

#include "runtime/cp866.h"

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCtrlC = 0x03;
// Longer than any key's sequence; a longer run is not from a key.
constexpr std::size_t kMaxSequence = 32;

// ESC [ n ~: VT220 and the Linux console number their editing keys, rxvt has its own Home and End.
KeyName NumberedKey(const Text& parameters) {
  const int number = std::atoi(parameters.c_str());
  switch (number) {
    case 1:
    case 7:
      return KeyName::Home;
    case 2:
      return KeyName::Insert;
    case 3:
      return KeyName::Delete;
    case 4:
    case 8:
      return KeyName::End;
    default:
      return KeyName::Other;
  }
}

// ESC [ letter and ESC O letter (xterm's normal and application cursor modes); a modifier in the
// parameters (ESC [ 1 ; 5 D for Ctrl+Left) leaves the key as it is.
KeyName LetterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return KeyName::Up;
    case 'B':
      return KeyName::Down;
    case 'C':
      return KeyName::Right;
    case 'D':
      return KeyName::Left;
    case 'H':
      return KeyName::Home;
    case 'F':
      return KeyName::End;
    default:
      return KeyName::Other;
  }
}

// ESC [ row ; column R, the answer to ESC [ 6 n.
std::optional<CursorReport> ReportOf(const Text& parameters) {
  const std::size_t separator = parameters.find(';');
  if (parameters.empty() || separator == Text::npos) return std::nullopt;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != separator && (parameters[i] < '0' || parameters[i] > '9')) return std::nullopt;
  }
  return CursorReport{std::atoi(parameters.c_str()), std::atoi(parameters.c_str() + separator + 1)};
}

}  // namespace

std::optional<CursorReport> KeyDecoder::TakeCursorReport() {
  const std::optional<CursorReport> report = report_;
  report_.reset();
  return report;
}

bool KeyDecoder::TakeKey(Key& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  sequence_.clear();
  alt_ = false;
  afterCarriageReturn_ = false;
  keys_.clear();
  report_.reset();
  charset_.Reset();
}

void KeyDecoder::Feed(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      Ground(byte);
      break;
    case State::Escape:
      AfterEscape(byte);
      break;
    case State::Sequence:
      InSequence(byte);
      break;
    case State::AltCharacter:
      AltCharacter(byte);
      break;
  }
}

// A key typed with Alt comes as Esc and the key at once; it types nothing and leaves the line. A
// break is never lost to it.
void KeyDecoder::AfterEscape(unsigned char byte) {
  if (byte == '[' || byte == 'O') {
    state_ = State::Sequence;
    sequence_.assign(1, static_cast<char>(byte));
  } else if (byte == kEsc) {
    alt_ = true;
  } else if (byte >= 0x80) {
    state_ = State::AltCharacter;
    AltCharacter(byte);
  } else {
    state_ = State::Ground;
    alt_ = false;
    Emit(byte == kCtrlC ? KeyName::Break : KeyName::Other);
  }
}

// The bytes of the character typed with Alt are taken, whatever the charset makes of them.
void KeyDecoder::AltCharacter(unsigned char byte) {
  char32_t character = 0;
  const TerminalCharset::Result result = charset_.Decode(byte, character);
  if (result == TerminalCharset::Result::NeedMore) return;
  state_ = State::Ground;
  alt_ = false;
  Emit(KeyName::Other);
  if (result == TerminalCharset::Result::Invalid && charset_.Reprocess()) Ground(byte);
}

void KeyDecoder::TimeOut() {
  if (state_ == State::Ground) return;
  const bool loneEscape = state_ == State::Escape;
  state_ = State::Ground;
  sequence_.clear();
  alt_ = false;
  charset_.Reset();
  Emit(loneEscape ? KeyName::Escape : KeyName::Other);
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
    case kCtrlC:
      Emit(KeyName::Break);
      break;
    case 0x1C:
      Emit(KeyName::Quit);  // Ctrl+\, which raw mode takes from the terminal's signals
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
  if (result == TerminalCharset::Result::CodePoint && TypedCharacterToCp866(character, cp866)) {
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
  } else if (((byte >= 0x20 && byte <= 0x3F) || linuxFunctionKey) &&
             sequence_.size() < kMaxSequence) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    // Not a sequence after all: what came so far is dropped, the byte is a key of its own.
    state_ = State::Ground;
    sequence_.clear();
    alt_ = false;
    Ground(byte);
  }
}

void KeyDecoder::FinishSequence(unsigned char final) {
  const Text parameters = sequence_.substr(1);
  const bool linuxFunctionKey = !parameters.empty() && parameters[0] == '[';
  const bool alt = alt_;
  state_ = State::Ground;
  sequence_.clear();
  alt_ = false;
  const std::optional<CursorReport> report = final == 'R' ? ReportOf(parameters) : std::nullopt;
  if (report) {
    report_ = report;
  } else if (alt || linuxFunctionKey) {
    Emit(KeyName::Other);
  } else {
    Emit(final == '~' ? NumberedKey(parameters) : LetterKey(final));
  }
}
