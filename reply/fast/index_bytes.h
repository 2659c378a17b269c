// The tables of the memory index as bytes of a kept index file, in the machine's own order: the
// file's header tells a file of another machine or format from one of this build's. Each table
// starts at a multiple of 8 bytes from the file's start, so a mapped file's tables can be used where
// they lie.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "reply/fast/held_list.h"
#include "runtime/text.h"

constexpr std::size_t kTableAlignment = 8;

inline std::size_t Padding(std::size_t offset) {
  return (kTableAlignment - offset % kTableAlignment) % kTableAlignment;
}

class IndexWriter {
 public:
  explicit IndexWriter(Text& out) : out_(out) {}
  template <class Plain>
  void Put(const Plain& value) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    out_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // A table is its count, then its values from the next alignment on, which may be given in parts.
  void PutCount(std::size_t count) {
    Put(static_cast<std::uint64_t>(count));
    out_.append(Padding(out_.size()), '\0');
  }
  template <class Plain>
  void PutValues(const Plain* values, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    if (count > 0) out_.append(reinterpret_cast<const char*>(values), count * sizeof(Plain));
  }
  template <class Plain>
  void PutList(const Plain* values, std::size_t count) {
    PutCount(count);
    PutValues(values, count);
  }
  template <class Plain>
  void PutList(const List<Plain>& values) {
    PutList(values.data(), values.size());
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
  // begin is the file's start, or as far from an alignment as the file's start.
  IndexReader(const char* begin, const char* end) : begin_(begin), at_(begin), end_(end) {}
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
    if (!Get(count) || !Take(Padding(Offset())) || count > Left() / sizeof(Plain)) return fine_ = false;
    values.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(values.data(), at_, values.size() * sizeof(Plain));
    at_ += values.size() * sizeof(Plain);
    return true;
  }
  // The table as it lies in the mapping that keeper holds, or read into a list of its own where
  // there is no mapping.
  template <class Plain>
  bool GetHeld(HeldList<Plain>& values, const std::shared_ptr<const char>& keeper) {
    if (!keeper) {
      List<Plain> owned;
      if (!GetList(owned)) return false;
      values = HeldList<Plain>(std::move(owned));
      return true;
    }
    std::uint64_t count = 0;
    if (!Get(count) || !Take(Padding(Offset())) || count > Left() / sizeof(Plain)) return fine_ = false;
    if (reinterpret_cast<std::uintptr_t>(at_) % alignof(Plain) != 0) return fine_ = false;
    const std::size_t length = static_cast<std::size_t>(count) * sizeof(Plain);
    values = HeldList<Plain>(keeper, reinterpret_cast<const Plain*>(at_), static_cast<std::size_t>(count));
    at_ += length;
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
  std::size_t Offset() const { return static_cast<std::size_t>(at_ - begin_); }
  bool Take(std::size_t length) {
    if (!fine_ || Left() < length) return fine_ = false;
    at_ += length;
    return true;
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  bool fine_ = true;
};
