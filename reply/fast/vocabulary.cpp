// The word table: FNV-1a hashing into a power-of-two table kept at most half full, and the lists
// of words by pair of bytes, filled as words arrive so that appended lines join at once.
#include "reply/fast/vocabulary.h"

namespace {

constexpr std::size_t kBigrams = 1 << 16;
constexpr std::size_t kFirstTableSize = 1 << 12;

std::uint64_t HashOf(const char* word, std::size_t length) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(word[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

Vocabulary::Vocabulary() : slots_(kFirstTableSize, 0) {}

const char* Vocabulary::Spelling(WordId id, std::size_t& length) const {
  const std::size_t index = id - kFirstLongWord;
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  length = end - starts_[index];
  return bytes_.data() + starts_[index];
}

// The slot that holds the word, or the free slot where it belongs.
std::uint32_t Vocabulary::Find(const char* word, std::size_t length, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0) return static_cast<std::uint32_t>(slot);
    std::size_t heldLength = 0;
    const char* heldWord = Spelling(kFirstLongWord + held - 1, heldLength);
    if (heldLength == length && std::equal(word, word + length, heldWord))
      return static_cast<std::uint32_t>(slot);
  }
}

void Vocabulary::Grow() {
  List<std::uint32_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    std::size_t length = 0;
    const char* word = Spelling(kFirstLongWord + held - 1, length);
    slots_[Find(word, length, HashOf(word, length))] = held;
  }
}

WordId Vocabulary::Intern(const char* word, std::size_t length) {
  const std::uint64_t hash = HashOf(word, length);
  std::uint32_t slot = Find(word, length, hash);
  if (slots_[slot] != 0) return kFirstLongWord + slots_[slot] - 1;
  const WordId id = End();
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  bytes_.append(word, length);
  slots_[slot] = static_cast<std::uint32_t>(starts_.size());
  if (byBigram_.empty()) byBigram_.resize(kBigrams);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    List<WordId>& words = byBigram_[Bigram(word + i)];
    if (!words.empty() && words.back() == id) continue;
    const std::size_t capacity = words.capacity();
    words.push_back(id);
    bigramBytes_ += (words.capacity() - capacity) * sizeof(WordId);
  }
  if (starts_.size() * 2 > slots_.size()) Grow();
  return id;
}

std::uint64_t Vocabulary::BytesUsed() const {
  return bytes_.capacity() + starts_.capacity() * 4 + slots_.capacity() * 4 +
         byBigram_.capacity() * sizeof(List<WordId>) + bigramBytes_;
}

void Vocabulary::WriteTo(IndexWriter& out) const {
  out.PutText(bytes_);
  out.PutList(starts_);
}

// The table and the lists by pair of bytes are made again as the words are interned once more.
bool Vocabulary::ReadFrom(IndexReader& in) {
  Text bytes;
  List<std::uint32_t> starts;
  if (!in.GetText(bytes) || !in.GetList(starts)) return false;
  Vocabulary words;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
    if (end > bytes.size() || starts[i] + std::size_t{2} > end) return false;
    if (words.Intern(bytes.data() + starts[i], end - starts[i]) != kFirstLongWord + i) return false;
  }
  *this = std::move(words);
  return true;
}
