// The tables of the memory index as bytes of a kept index file, in the machine's own order: the
// file's header tells a file of another machine or format from one of this build's.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/text.h"

class IndexWriter {
 public:
  explicit IndexWriter(Text& out) : out_(out) {}
  template <class Plain>
  void Put(const Plain& value) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    out_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template <class Plain>
  void PutList(const List<Plain>& values) {
    Put(static_cast<std::uint64_t>(values.size()));
    if (!values.empty()) out_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Plain));
  }
  void PutText(const Text& text) {
    Put(static_cast<std::uint64_t>(text.size()));
    out_.append(text);
  }

 private:
  Text& out_;
};

// Every read past the end fails the reader, and a failed reader reads nothing more.
class IndexReader {
 public:
  IndexReader(const char* begin, const char* end) : at_(begin), end_(end) {}
  bool Fine() const { return fine_; }
  bool AtEnd() const { return at_ == end_; }
  template <class Plain>
  bool Get(Plain& value) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    if (!Take(sizeof value)) return false;
    std::memcpy(&value, at_ - sizeof value, sizeof value);
    return true;
  }
  template <class Plain>
  bool GetList(List<Plain>& values) {
    std::uint64_t count = 0;
    if (!Get(count) || count > Left() / sizeof(Plain)) return fine_ = false;
    values.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(values.data(), at_, values.size() * sizeof(Plain));
    at_ += values.size() * sizeof(Plain);
    return true;
  }
  bool GetText(Text& text) {
    std::uint64_t count = 0;
    if (!Get(count) || count > Left()) return fine_ = false;
    text.assign(at_, static_cast<std::size_t>(count));
    at_ += count;
    return true;
  }

 private:
  std::uint64_t Left() const { return static_cast<std::uint64_t>(end_ - at_); }
  bool Take(std::size_t length) {
    if (!fine_ || Left() < length) return fine_ = false;
    at_ += length;
    return true;
  }

  const char* at_;
  const char* end_;
  bool fine_ = true;
};
