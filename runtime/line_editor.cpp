// The editing rules of the keyboard line read.
#include "runtime/line_editor.h"

#include "runtime/console.h"

namespace {

// Besides the bytes from 32 up, these control bytes are characters of the line (Ctrl+Z among them);
// every other control byte is ignored. 0x7F comes as a character only where a keyboard can type its
// glyph, never from the Backspace key.
bool IsLineCharacter(unsigned char byte) {
  switch (byte) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return true;
    default:
      return byte >= 32;
  }
}

}  // namespace

LineEditor::LineEditor(const LineHistory& history) : history_(history), entry_(history.Size()) {}

int LineEditor::TakeBeeps() {
  const int beeps = beeps_;
  beeps_ = 0;
  return beeps;
}

void LineEditor::Press(const Key& key) {
  if (state_ == State::Editing) Edit(key);
}

void LineEditor::Type(unsigned char byte) {
  if (!IsLineCharacter(byte)) return;
  if (!inserting_ && cursor_ < line_.size()) {
    line_[cursor_++] = static_cast<char>(byte);
  } else if (line_.size() < kMaxLineLength) {
    line_ = line_.substr(0, cursor_) + Text(1, static_cast<char>(byte)) + line_.substr(cursor_);
    ++cursor_;
  } else {
    ++beeps_;
  }
}

void LineEditor::EraseAt(std::size_t position) {
  line_ = line_.substr(0, position) + line_.substr(position + 1);
}

void LineEditor::Edit(const Key& key) {
  switch (key.name) {
    case KeyName::Character:
      Type(key.byte);
      break;
    case KeyName::Refused:
      ++beeps_;
      break;
    case KeyName::Other:
      break;
    case KeyName::Enter:
      state_ = State::Entered;
      break;
    case KeyName::Break:
      cursor_ = line_.size();
      state_ = State::Broken;
      break;
    case KeyName::Backspace:
      if (cursor_ > 0) EraseAt(--cursor_);
      break;
    case KeyName::Delete:
      if (cursor_ < line_.size()) EraseAt(cursor_);
      break;
    case KeyName::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case KeyName::Right:
      if (cursor_ < line_.size()) ++cursor_;
      break;
    case KeyName::Home:
      cursor_ = 0;
      break;
    case KeyName::End:
      cursor_ = line_.size();
      break;
    case KeyName::Insert:
      inserting_ = !inserting_;
      break;
    case KeyName::Escape:
      line_.clear();
      cursor_ = 0;
      break;
    case KeyName::Up:
      if (entry_ > 0) Recall(entry_ - 1);
      break;
    case KeyName::Down:
      if (entry_ < history_.Size()) Recall(entry_ + 1);
      break;
    case KeyName::Quit:
      break;  // the terminal keyboard acts on it before the editor
  }
}

// A recalled line is edited as if typed, with the cursor at its end; the line being typed comes
// back as it was left.
void LineEditor::Recall(std::size_t entry) {
  if (entry_ == history_.Size()) typing_ = line_;
  entry_ = entry;
  line_ = entry_ == history_.Size() ? typing_ : history_.At(entry_);
  cursor_ = line_.size();
}
