// The sums are taken 8 bytes at a time, so checking a chunk costs little beside reading it; they
// are there to catch damage, not forgery: the folder is the user's own.
#include "reply/fast/kept_mapping.h"

#include <algorithm>
#include <cstring>

#include "runtime/parallel_work.h"

namespace {

constexpr std::uint64_t kPrime = 1099511628211ull;

// The length of the chunk at the given start, the last one maybe shorter.
std::size_t ChunkLength(std::uint64_t length, std::uint64_t at, std::size_t chunkBytes) {
  const std::uint64_t left = length - at;
  return static_cast<std::size_t>(left < chunkBytes ? left : chunkBytes);
}

std::uint64_t Mix(std::uint64_t sum, std::uint64_t word) {
  sum = (sum ^ word) * kPrime;
  return sum ^ (sum >> 29);
}

}  // namespace

namespace kept_sum {

// Four sums side by side, so that a core is not held up by the one multiplication before the next.
// Each step changes its sum one to one, so a change of any one byte always changes the result.
std::uint64_t OfChunk(const char* data, std::size_t length) {
  std::uint64_t lanes[4] = {14695981039346656037ull, 1, 2, 3};
  std::size_t i = 0;
  for (; i + sizeof lanes <= length; i += sizeof lanes) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + i + lane * 8, 8);
      lanes[lane] = Mix(lanes[lane], word);
    }
  }
  std::uint64_t sum = length;
  for (const std::uint64_t lane : lanes) sum = Mix(sum, lane);
  for (; i < length; ++i) sum = Mix(sum, static_cast<unsigned char>(data[i]));
  return sum;
}

bool InChunks(std::uint64_t length, std::size_t chunkBytes, std::size_t parts,
              const SumOfChunk& sumOf, std::uint64_t& total) {
  const auto chunks = static_cast<std::size_t>((length + chunkBytes - 1) / chunkBytes);
  List<std::uint64_t> sums(chunks, 0);
  List<unsigned char> failed(parts, 0);
  InParallel(parts, [&](std::size_t part) {
    for (std::size_t chunk = part; chunk < chunks && !failed[part]; chunk += parts) {
      const std::uint64_t at = std::uint64_t{chunk} * chunkBytes;
      failed[part] = !sumOf(at, ChunkLength(length, at, chunkBytes), sums[chunk]);
    }
  });
  total = length;
  for (const std::uint64_t sum : sums) total = Mix(total, sum);
  return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

std::uint64_t OfBytes(const char* data, std::uint64_t length) {
  std::uint64_t total = 0;
  InChunks(
      length, kChunkBytes, 1,
      [data](std::uint64_t at, std::size_t count, std::uint64_t& sum) {
        sum = OfChunk(data + at, count);
        return true;
      },
      total);
  return total;
}

}  // namespace kept_sum

KeptMapping::KeptMapping(std::shared_ptr<const char> mapping, const char* body,
                         std::uint64_t length, List<std::uint64_t> sums, std::uint64_t mapped,
                         ReadBody read)
    : mapping_(std::move(mapping)),
      body_(body),
      length_(length),
      sums_(std::move(sums)),
      mapped_(mapped),
      read_(std::move(read)),
      checked_(new std::atomic<std::uint8_t>[sums_.size()]) {
  for (std::size_t chunk = 0; chunk < sums_.size(); ++chunk) checked_[chunk] = kUnchecked;
}

bool KeptMapping::Sound(const void* begin, const void* end) const {
  const auto from = static_cast<std::uint64_t>(static_cast<const char*>(begin) - body_);
  const auto to = static_cast<std::uint64_t>(static_cast<const char*>(end) - body_);
  if (from >= to) return true;
  if (to > mapped_) return false;
  for (std::uint64_t chunk = from / kept_sum::kChunkBytes;
       chunk <= (to - 1) / kept_sum::kChunkBytes; ++chunk) {
    if (!ChunkSound(static_cast<std::size_t>(chunk))) return false;
  }
  return true;
}

// Two threads may check one chunk at once; they find the same.
bool KeptMapping::ChunkSound(std::size_t chunk) const {
  const std::uint8_t state = checked_[chunk].load(std::memory_order_acquire);
  if (state != kUnchecked) return state == kSound;
  return Checked(chunk, body_ + std::uint64_t{chunk} * kept_sum::kChunkBytes);
}

bool KeptMapping::Checked(std::size_t chunk, const char* bytes) const {
  const std::uint64_t at = std::uint64_t{chunk} * kept_sum::kChunkBytes;
  const bool sound =
      kept_sum::OfChunk(bytes, ChunkLength(length_, at, kept_sum::kChunkBytes)) == sums_[chunk];
  checked_[chunk].store(sound ? kSound : kBad, std::memory_order_release);
  if (!sound) damaged_.store(true, std::memory_order_relaxed);
  return sound;
}

// The file read is held open, so a chunk found sound stays so: only the others are read whole to
// be checked.
bool KeptMapping::ReadSound(std::uint64_t begin, std::uint64_t end, char* into) const {
  if (begin >= end) return true;
  if (end > length_ || !read_) return false;
  Text whole;
  for (std::uint64_t at = begin / kept_sum::kChunkBytes * kept_sum::kChunkBytes; at < end;
       at += kept_sum::kChunkBytes) {
    const auto chunk = static_cast<std::size_t>(at / kept_sum::kChunkBytes);
    const std::uint64_t from = std::max(begin, at);
    const auto count = static_cast<std::size_t>(std::min(end, at + kept_sum::kChunkBytes) - from);
    if (checked_[chunk].load(std::memory_order_acquire) == kSound) {
      if (!read_(from, count, into + (from - begin))) return false;
      continue;
    }
    whole.resize(ChunkLength(length_, at, kept_sum::kChunkBytes));
    if (!read_(at, whole.size(), whole.data()) || !Checked(chunk, whole.data())) return false;
    std::memcpy(into + (from - begin), whole.data() + (from - at), count);
  }
  return true;
}
