// A kept index file mapped read-only, whose bytes are checked against the sums taken when it was
// written only as its tables are first used, a chunk at a time: a start on a large memory then
// reads only what its first exchange needs, and a damaged chunk is still never used. Where the
// address space left cannot hold the whole file, only its first part is mapped, and the bytes
// beyond are read from the file as they are needed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/text.h"

namespace kept_sum {

// The bytes of a kept file's body that one sum covers.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

// The sum of one chunk of bytes: any change of one byte changes it.
std::uint64_t OfChunk(const char* data, std::size_t length);
// The sum of length bytes in chunks of chunkBytes, of which sumOf gives one chunk's, each chunk on
// whichever of up to parts cores is free, folded in order: the same on any number of cores. False
// when sumOf failed for one.
using SumOfChunk = std::function<bool(std::uint64_t at, std::size_t length, std::uint64_t& sum)>;
bool InChunks(std::uint64_t length, std::size_t chunkBytes, std::size_t parts,
              const SumOfChunk& sumOf, std::uint64_t& total);
// The sum of bytes of any length, in chunks of kChunkBytes.
std::uint64_t OfBytes(const char* data, std::uint64_t length);

}  // namespace kept_sum

class KeptMapping {
 public:
  // Reads length bytes of the body from at on into into, always from the same file; false when
  // they cannot all be read.
  using ReadBody = std::function<bool(std::uint64_t at, std::size_t length, char* into)>;

  // The body of length bytes lies in the mapping, the whole of it or its first mapped bytes, a
  // whole number of chunks; sums holds the sum of each of its chunks; read reads the body's bytes
  // from the file.
  KeptMapping(std::shared_ptr<const char> mapping, const char* body, std::uint64_t length,
              List<std::uint64_t> sums, std::uint64_t mapped, ReadBody read);

  const void* Body() const { return body_; }
  std::uint64_t Length() const { return length_; }
  std::uint64_t Mapped() const { return mapped_; }
  std::uint64_t OffsetOf(const void* at) const {
    return static_cast<std::uint64_t>(static_cast<const char*>(at) - body_);
  }
  // True when the bytes from begin to end, which lie in the mapping, are as they were written. Once
  // a chunk was found otherwise, Damaged() holds. Safe to call from several threads at once.
  bool Sound(const void* begin, const void* end) const;
  // Reads the body's bytes from begin to end into into, and true when they are as they were
  // written.
  bool ReadSound(std::uint64_t begin, std::uint64_t end, char* into) const;
  bool Damaged() const { return damaged_.load(std::memory_order_relaxed); }
  // For a file whose bytes are as written but not what they should be: a file of another program,
  // or one written wrong.
  void MarkDamaged() const { damaged_.store(true, std::memory_order_relaxed); }

 private:
  enum : std::uint8_t { kUnchecked, kSound, kBad };
  bool ChunkSound(std::size_t chunk) const;
  // Checks the chunk's bytes against its sum, and notes what it found.
  bool Checked(std::size_t chunk, const char* bytes) const;

  std::shared_ptr<const char> mapping_;
  const char* body_;
  std::uint64_t length_;
  List<std::uint64_t> sums_;
  std::uint64_t mapped_;
  ReadBody read_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> checked_;
  mutable std::atomic<bool> damaged_{false};
};
