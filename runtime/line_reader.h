// Reading text lines by the rules both files rely on: a line ends at CR (a LF right after it
// belongs to the line end), a LF is a byte of the line and so is a CR right after such a LF, NUL
// bytes are dropped, and the readable contents end at the physical end or at the first byte 0x1A.
#pragma once

#include <cstddef>
#include <cstdint>

#include "buffer_sizes.h"
#include "runtime/text.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the buffer with the next bytes; returns 0 only at the physical end.
  virtual std::size_t Fill(char* buffer, std::size_t capacity) = 0;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when the next read would find no byte of the readable contents; consumes nothing.
  bool AtEnd();
  // The next line; at the end it returns the empty text, so callers test AtEnd first.
  Text ReadLine();
  // How many bytes of the source the lines read so far took, line ends, NUL bytes and all.
  std::uint64_t Consumed() const { return filled_ - (end_ - start_); }

  // How the last line read ended: at the end of the contents, at a CR alone, or at CR LF.
  enum class LineEnd { None, Cr, CrLf };
  LineEnd LastLineEnd() const { return lastLineEnd_; }

 private:
  static constexpr std::size_t kBufferSize = kFileReadBufferSize;
  bool Peek(unsigned& byte);
  void Consume() { ++start_; }

  ByteSource& source_;
  char buffer_[kBufferSize];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::uint64_t filled_ = 0;  // bytes taken from the source so far
  bool ended_ = false;
  LineEnd lastLineEnd_ = LineEnd::None;
};
