// The freestanding Text: one block from operator new per text, grown by doubling, always ended by
// a NUL. A text that would pass kMaxTextLength bytes stops the program with "Out of string space".
#include "text_types.h"

#include <cstring>

#include "runtime/stops.h"

char Text::noBytes_[1] = {'\0'};

Text::Text(const char* bytes) { Append(bytes, std::strlen(bytes)); }

Text::Text(std::size_t count, char byte) { resize(count, byte); }

Text& Text::operator=(const Text& other) {
  // Without this check resize(0) would wipe the source of a self-assignment. The block already
  // held is reused when it is large enough.
  if (this != &other) {
    resize(0);
    append(other);
  }
  return *this;
}

// The old block goes to other, whose destructor frees it.
Text& Text::operator=(Text&& other) noexcept {
  Swap(other);
  return *this;
}

Text::~Text() {
  // A capacity of 0 means bytes_ points at the shared noBytes_, which did not come from operator
  // new.
  if (capacity_ != 0) ::operator delete(bytes_);
}

void Text::Swap(Text& other) noexcept {
  std::swap(bytes_, other.bytes_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
}

// Capacities leave out the NUL, hence grown + 1 below. Growing a byte at a time gives 15, 31, 63
// and so on up to 32767, exactly kMaxTextLength. Size and contents stay as they were.
void Text::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  if (capacity > kMaxTextLength) StopWithError(RunError::OutOfStringSpace);
  std::size_t grown = capacity_ < 15 ? 15 : 2 * capacity_ + 1;
  if (grown > kMaxTextLength) grown = kMaxTextLength;
  if (grown < capacity) grown = capacity;
  char* bytes = static_cast<char*>(::operator new(grown + 1));
  // The NUL is copied too; for a first block it comes from noBytes_.
  std::memcpy(bytes, bytes_, size_ + 1);
  if (capacity_ != 0) ::operator delete(bytes_);
  bytes_ = bytes;
  capacity_ = grown;
}

void Text::resize(std::size_t length, char byte) {
  reserve(length);
  if (length > size_) std::memset(bytes_ + size_, byte, length - size_);
  size_ = length;
  // Shrinking keeps the block. A text without storage can only get here with length 0, and
  // noBytes_, shared by all such texts, is not written.
  if (capacity_ != 0) bytes_[size_] = '\0';
}

void Text::push_back(char byte) {
  reserve(size_ + 1);
  bytes_[size_++] = byte;
  bytes_[size_] = '\0';
}

Text& Text::Append(const char* bytes, std::size_t length) {
  if (length == 0) return *this;
  reserve(size_ + length);
  std::memcpy(bytes_ + size_, bytes, length);
  size_ += length;
  bytes_[size_] = '\0';
  return *this;
}

// A position at or past the end gives an empty text. Comparing with size_ - position rather than
// adding keeps the default length npos from wrapping.
Text Text::substr(std::size_t position, std::size_t length) const {
  Text part;
  if (position >= size_) return part;
  if (length > size_ - position) length = size_ - position;
  part.Append(bytes_ + position, length);
  return part;
}

std::size_t Text::find(char byte, std::size_t position) const {
  for (std::size_t i = position; i < size_; ++i) {
    if (bytes_[i] == byte) return i;
  }
  return npos;
}

// A pattern of 2 bytes in a text of 5 is tried at 0 to 3. An empty pattern matches at position
// itself, up to and including size_.
std::size_t Text::find(const Text& pattern, std::size_t position) const {
  if (pattern.size_ > size_) return npos;
  for (std::size_t i = position; i + pattern.size_ <= size_; ++i) {
    if (std::memcmp(bytes_ + i, pattern.bytes_, pattern.size_) == 0) return i;
  }
  return npos;
}

bool operator==(const Text& a, const Text& b) {
  return a.size_ == b.size_ && std::memcmp(a.bytes_, b.bytes_, a.size_) == 0;
}

bool operator==(const Text& a, const char* b) {
  const std::size_t length = std::strlen(b);
  return a.size_ == length && std::memcmp(a.bytes_, b, length) == 0;
}

Text operator+(const Text& a, const Text& b) {
  Text joined;
  // One block for both parts, so neither append has to move the bytes.
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

// A full list of 8 four-byte items comes with capacity 16 and least 9, so 64 bytes are tried, then
// 36. On false, capacity is unchanged, and List::Grow uses it for the new block.
bool GrowItemsInPlace(void* items, std::size_t itemSize, std::size_t least, std::size_t& capacity) {
  const std::size_t most = static_cast<std::size_t>(-1) / itemSize;
  for (const std::size_t grown : {capacity, least}) {
    // The limit most keeps the product from wrapping to a small size that would seem to fit.
    if (grown <= most && GrowInPlace(items, grown * itemSize)) {
      capacity = grown;
      return true;
    }
  }
  return false;
}
