// Text, List and Count for a build without a hosted C++ library (the DOS build): small classes with
// just the members the shared code uses, allocating through operator new. Included through
// runtime/text.h. A text holds at most kMaxTextLength bytes; a longer one is the error stop 14.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

using Count = std::int32_t;

constexpr std::size_t kMaxTextLength = 32767;

class Text {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Text() = default;
  Text(const char* bytes);  // NOLINT: texts are written as literals throughout
  Text(std::size_t count, char byte);
  Text(const Text& other) : Text() { append(other); }
  Text(Text&& other) noexcept { Swap(other); }
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char& operator[](std::size_t index) { return bytes_[index]; }
  const char& operator[](std::size_t index) const { return bytes_[index]; }
  char* data() { return bytes_; }
  const char* data() const { return bytes_; }
  const char* c_str() const { return bytes_; }
  char* begin() { return bytes_; }
  char* end() { return bytes_ + size_; }
  const char* begin() const { return bytes_; }
  const char* end() const { return bytes_ + size_; }
  char& back() { return bytes_[size_ - 1]; }
  const char& back() const { return bytes_[size_ - 1]; }

  void push_back(char byte);
  void pop_back() { bytes_[--size_] = '\0'; }
  Text& append(const Text& other) { return Append(other.bytes_, other.size_); }
  void resize(std::size_t length, char byte = '\0');
  void reserve(std::size_t capacity);
  void clear() { resize(0); }
  Text substr(std::size_t position, std::size_t length = npos) const;
  std::size_t find(char byte, std::size_t position = 0) const;
  std::size_t find(const Text& pattern, std::size_t position = 0) const;

  friend bool operator==(const Text& a, const Text& b);
  friend bool operator==(const Text& a, const char* b);

 private:
  Text& Append(const char* bytes, std::size_t length);
  void Swap(Text& other) noexcept;

  static char noBytes_[1];  // every empty text without storage points here; it holds only the NUL
  char* bytes_ = noBytes_;  // always followed by a NUL, for c_str()
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

Text operator+(const Text& a, const Text& b);

// Grows a block from operator new to at least bytes where it lies, taking free space that follows
// it; false, with the block as it was, when too little follows. The platform's heap provides it.
bool GrowInPlace(void* block, std::size_t bytes);
// Grows a list's block of items of itemSize bytes each in place to capacity items, or else to
// least; capacity becomes what it grew to. False when neither fits where the block lies.
bool GrowItemsInPlace(void* items, std::size_t itemSize, std::size_t least, std::size_t& capacity);

// A growing array of values, like the standard vector in what the shared code asks of it.
template <class T>
class List {
 public:
  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() {
    clear();
    ::operator delete(items_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t index) { return items_[index]; }
  const T& operator[](std::size_t index) const { return items_[index]; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }
  T& back() { return items_[size_ - 1]; }

  void push_back(T item) {
    if (size_ == capacity_) Grow(size_ + 1);
    new (items_ + size_) T(std::move(item));
    ++size_;
  }
  void resize(std::size_t length, const T& item = T()) {
    if (length > capacity_) Grow(length);
    while (size_ < length) new (items_ + size_++) T(item);
    while (size_ > length) items_[--size_].~T();
  }
  void clear() { resize(0); }

 private:
  // At least double, so that a list grown one item at a time is copied only a few times. Where
  // the space after the items is free they grow into it, doubled or by what is asked; only then
  // are they moved, which needs the old and the new block at once.
  void Grow(std::size_t least) {
    std::size_t capacity = capacity_ < 4 ? 4 : 2 * capacity_;
    if (capacity < least) capacity = least;
    if (items_ != nullptr && GrowItemsInPlace(items_, sizeof(T), least, capacity)) {
      capacity_ = capacity;
      return;
    }
    // A size beyond all memory asks for everything, which fails as a full store does.
    const std::size_t most = static_cast<std::size_t>(-1) / sizeof(T);
    T* items = static_cast<T*>(
        ::operator new(capacity <= most ? capacity * sizeof(T) : static_cast<std::size_t>(-1)));
    for (std::size_t i = 0; i < size_; ++i) {
      new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    ::operator delete(items_);
    items_ = items;
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
