// The line reading rules, over any byte source: the file channels and the memory cache both read
// lines through here, so every reader of the memory sees the same lines.
#include "runtime/line_reader.h"

namespace {
constexpr unsigned kNul = 0x00;
constexpr unsigned kLf = 0x0A;
constexpr unsigned kCr = 0x0D;
constexpr unsigned kEndMark = 0x1A;
}  // namespace

bool LineReader::Peek(unsigned& byte) {
  if (ended_) return false;
  if (start_ == end_) {
    start_ = 0;
    end_ = source_.Fill(buffer_, kBufferSize);
    filled_ += end_;
    if (end_ == 0) {
      ended_ = true;
      return false;
    }
  }
  byte = static_cast<unsigned char>(buffer_[start_]);
  if (byte == kEndMark) {
    ended_ = true;
    return false;
  }
  return true;
}

bool LineReader::AtEnd() {
  unsigned byte = 0;
  return !Peek(byte);
}

Text LineReader::ReadLine() {
  Text line;
  bool afterLineFeed = false;
  unsigned byte = 0;
  lastLineEnd_ = LineEnd::None;
  while (Peek(byte)) {
    Consume();
    // A skipped NUL still stands between a LF and a CR, so that CR ends the line.
    if (byte == kNul) {
      afterLineFeed = false;
      continue;
    }
    if (byte == kCr && !afterLineFeed) {
      lastLineEnd_ = LineEnd::Cr;
      if (Peek(byte) && byte == kLf) {
        Consume();
        lastLineEnd_ = LineEnd::CrLf;
      }
      break;
    }
    line.push_back(static_cast<char>(byte));
    afterLineFeed = byte == kLf;
  }
  return line;
}
