// What the fuzz targets share: a property check that ends the run loudly, so libFuzzer keeps the
// input and a replayed corpus fails its test, and a reader that takes the fuzzer's bytes apart.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/text.h"

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return offset_ == size_; }
  // The next byte, or 0 once the input is used up.
  unsigned Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  // The next count bytes, fewer when the input runs out.
  Text Bytes(std::size_t count) {
    if (count > size_ - offset_) count = size_ - offset_;
    const Text bytes(reinterpret_cast<const char*>(data_ + offset_), count);
    offset_ += count;
    return bytes;
  }
  Text Rest() { return Bytes(size_ - offset_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};
