// The tables of the memory index as bytes of a kept index file, in the machine's own order: the
// file's header tells a file of another machine or format from one of this build's. Each table
// starts at a multiple of 8 bytes from the file's start, so a mapped file's tables can be used
// where they lie.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "reply/fast/held_list.h"
#include "runtime/text.h"

constexpr std::size_t kTableAlignment = 8;

inline std::size_t Padding(std::size_t offset) {
  return (kTableAlignment - offset % kTableAlignment) % kTableAlignment;
}

// True when each value is above the one before it (Strictly), or not below it. In blocks of
// eight without an early exit, so that the compiler may take a block at once.
template <bool Strictly, class Plain>
bool Ascending(const Plain* values, std::size_t count) {
  constexpr std::size_t kBlock = 8;
  bool ascending[kBlock] = {true, true, true, true, true, true, true, true};
  std::size_t i = 1;
  for (; i + kBlock <= count; i += kBlock) {
    for (std::size_t lane = 0; lane < kBlock; ++lane) {
      const Plain before = values[i + lane - 1], value = values[i + lane];
      ascending[lane] &= Strictly ? before < value : before <= value;
    }
  }
  for (; i < count; ++i) {
    ascending[0] &= Strictly ? values[i - 1] < values[i] : values[i - 1] <= values[i];
  }
  return std::all_of(ascending, ascending + kBlock, [](bool lane) { return lane; });
}

// Writes into a text from the file's start, or hands the bytes that follow a given start of the
// file to a sink in whole pieces of a given size, the last piece by Finish(), so that writing a
// large index takes no copy of it.
class IndexWriter {
 public:
  using Sink = std::function<bool(const char* bytes, std::size_t length)>;

  explicit IndexWriter(Text& out) : out_(out) {}
  IndexWriter(std::uint64_t start, std::size_t pieceBytes, Sink sink)
      : out_(piece_), start_(start), pieceBytes_(pieceBytes), sink_(std::move(sink)) {}

  template <class Plain>
  void Put(const Plain& value) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    Append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // A table is its count, then its values from the next alignment on, which may be given in parts.
  void PutCount(std::size_t count) {
    Put(static_cast<std::uint64_t>(count));
    static const char kZeros[kTableAlignment] = {};
    Append(kZeros, Padding(static_cast<std::size_t>(start_ + handed_ + out_.size())));
  }
  template <class Plain>
  void PutValues(const Plain* values, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    if (count > 0) Append(reinterpret_cast<const char*>(values), count * sizeof(Plain));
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
    Append(text.data(), text.size());
  }
  // False when the sink failed for a piece.
  bool Finish() {
    if (sink_ && !piece_.empty()) Hand();
    return fine_;
  }
  // The bytes written, up to the end of the last piece handed on.
  std::uint64_t Written() const { return handed_ + out_.size(); }

 private:
  void Append(const char* bytes, std::size_t length) {
    while (length > 0) {
      const std::size_t room = sink_ ? pieceBytes_ - piece_.size() : length;
      const std::size_t taken = length < room ? length : room;
      out_.append(bytes, taken);
      bytes += taken;
      length -= taken;
      if (sink_ && piece_.size() == pieceBytes_) Hand();
    }
  }
  void Hand() {
    fine_ = fine_ && sink_(piece_.data(), piece_.size());
    handed_ += piece_.size();
    piece_.clear();
  }

  Text piece_;
  Text& out_;
  std::uint64_t start_ = 0;
  std::size_t pieceBytes_ = 0;
  Sink sink_;
  std::uint64_t handed_ = 0;
  bool fine_ = true;
};

// Every read past the end fails the reader, and a failed reader reads nothing more. Reading a kept
// file's body, what is read or copied out is checked against its sums first, and a table that is
// held is used where it lies and checked as it is used. Where only the first part of the body is
// mapped, a held table from a given offset on is read from the file as it is used; such a table
// may lie beyond the mapping.
class IndexReader {
 public:
  // begin is the file's start, or as far from an alignment as the file's start.
  IndexReader(const char* begin, const char* end, std::shared_ptr<const KeptMapping> kept = nullptr,
              std::uint64_t readFrom = ~std::uint64_t{0})
      : begin_(begin),
        at_(begin),
        end_(end),
        kept_(std::move(kept)),
        readFrom_(readFrom),
        beyond_(kept_ ? kept_->Length() - kept_->Mapped() : 0) {}
  bool Fine() const { return fine_; }
  bool AtEnd() const { return at_ == end_ && beyond_ == 0; }
  template <class Plain>
  bool Get(Plain& value) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    if (!Take(sizeof value)) return false;
    std::memcpy(&value, at_ - sizeof value, sizeof value);
    return true;
  }
  // A table copied out of the bytes.
  template <class Plain>
  bool GetList(List<Plain>& values) {
    const Plain* table = nullptr;
    std::size_t count = 0;
    if (!GetTable(table, count) || !Checked(table, table + count)) return fine_ = false;
    values.assign(table, table + count);
    return true;
  }
  // The table as it lies in the kept file, or copied where the bytes are no kept file's.
  template <class Plain>
  bool GetHeld(HeldList<Plain>& values) {
    std::size_t count = 0;
    std::uint64_t stored = 0;
    if (!Get(stored) || !Take(Padding(Offset()))) return fine_ = false;
    if (ToBeRead()) {
      if (stored > (Left() + beyond_) / sizeof(Plain)) return fine_ = false;
      count = static_cast<std::size_t>(stored);
      values = HeldList<Plain>(kept_, kept_->OffsetOf(at_), count);
      Skip(std::uint64_t{count} * sizeof(Plain));
      return true;
    }
    const Plain* table = nullptr;
    if (!TableAt(stored, table, count)) return false;
    values = kept_ ? HeldList<Plain>(kept_, table, count)
                   : HeldList<Plain>(List<Plain>(table, table + count));
    return true;
  }
  bool GetText(Text& text) {
    std::uint64_t count = 0;
    if (!Get(count) || count > Left() || !Checked(at_, at_ + count)) return fine_ = false;
    text.assign(at_, static_cast<std::size_t>(count));
    at_ += count;
    return true;
  }

 private:
  // Where a table's values lie, which must be aligned for them as the writer aligned them.
  template <class Plain>
  bool GetTable(const Plain*& table, std::size_t& count) {
    std::uint64_t stored = 0;
    if (!Get(stored) || !Take(Padding(Offset()))) return fine_ = false;
    return TableAt(stored, table, count);
  }
  template <class Plain>
  bool TableAt(std::uint64_t stored, const Plain*& table, std::size_t& count) {
    if (stored > Left() / sizeof(Plain)) return fine_ = false;
    if (reinterpret_cast<std::uintptr_t>(at_) % alignof(Plain) != 0) return fine_ = false;
    table = reinterpret_cast<const Plain*>(at_);
    count = static_cast<std::size_t>(stored);
    at_ += count * sizeof(Plain);
    return true;
  }
  std::uint64_t Left() const { return static_cast<std::uint64_t>(end_ - at_); }
  bool ToBeRead() const { return kept_ && kept_->OffsetOf(at_) >= readFrom_; }
  // Passes over a table that is read, into the part beyond the mapping where it reaches so far.
  void Skip(std::uint64_t length) {
    const std::uint64_t mapped = std::min(length, Left());
    at_ += mapped;
    beyond_ -= length - mapped;
  }
  std::size_t Offset() const { return static_cast<std::size_t>(at_ - begin_); }
  bool Take(std::size_t length) {
    if (!fine_ || Left() < length || !Checked(at_, at_ + length)) return fine_ = false;
    at_ += length;
    return true;
  }
  bool Checked(const void* begin, const void* end) const {
    return !kept_ || kept_->Sound(begin, end);
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  std::shared_ptr<const KeptMapping> kept_;
  std::uint64_t readFrom_;
  std::uint64_t beyond_;  // the body's bytes after the mapping
  bool fine_ = true;
};
