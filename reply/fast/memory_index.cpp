// Indexing one line: the same normalised form that the word matching sees, cut into its words. A
// word of one byte at either end of the line can never be found, so it is left out.
#include "reply/fast/memory_index.h"

#include <algorithm>

#include "memory/memory_format.h"
#include "reply/normalise.h"

namespace {

// In blocks of eight, so the compiler can take a block at once: a kept file's words are checked
// as they are first read, on the way to an answer.
WordId HighestWord(const WordId* words, std::size_t count) {
  constexpr std::size_t kBlock = 8;
  WordId highest[kBlock] = {};
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (std::size_t lane = 0; lane < kBlock; ++lane) {
      highest[lane] = std::max(highest[lane], words[i + lane]);
    }
  }
  for (; i < count; ++i) highest[0] = std::max(highest[0], words[i]);
  return *std::max_element(highest, highest + kBlock);
}

}  // namespace

void MemoryIndex::MarkBreak(Count lineNo) {
  if (Unsigned(lineNo) >> 6 >= breaks_.size()) breaks_.resize((Unsigned(lineNo) >> 6) + 1, 0);
  breaks_[Unsigned(lineNo) >> 6] |= std::uint64_t{1} << (Unsigned(lineNo) & 63);
}

void MemoryIndex::AddLine(std::uint64_t offset, const Text& line) {
  const Count lineNo = LineCount() + 1;
  if (knownLines_.empty() || lineNo - knownLines_.back() >= kSampleEvery) {
    knownLines_.push_back(lineNo);
    knownStarts_.push_back(offset);
  }
  if (Unsigned(lineNo) >> 6 >= breaks_.size()) breaks_.push_back(0);
  const std::size_t first = words_.size();
  if (IsDialogueBreak(line)) {
    MarkBreak(lineNo);
  } else {
    const Text normal = NormalizeText(line);
    for (std::size_t start = 0; start < normal.size();) {
      std::size_t end = normal.find(' ', start);
      if (end == Text::npos) end = normal.size();
      if (end - start >= 2) {
        words_.push_back(vocabulary_.Intern(normal.data() + start, end - start));
      } else if (start > 0 && end < normal.size()) {
        words_.push_back(ByteAt(normal, start));
      }
      start = end + 1;
    }
    std::sort(words_.begin() + static_cast<std::ptrdiff_t>(first), words_.end());
    words_.erase(std::unique(words_.begin() + static_cast<std::ptrdiff_t>(first), words_.end()),
                 words_.end());
  }
  ends_.push_back(static_cast<std::uint32_t>(WordCount()));
}

// The part's words get this index's numbers; a line's words stay distinct under the renumbering.
void MemoryIndex::Append(MemoryIndex& part) {
  List<WordId> renumbered(part.vocabulary_.End());
  for (WordId id = 0; id < renumbered.size(); ++id) {
    renumbered[id] = id;
    if (id < Vocabulary::kFirstLongWord) continue;
    std::size_t length = 0;
    const char* spelling = part.vocabulary_.Spelling(id, length);
    renumbered[id] = vocabulary_.Intern(spelling, length);
  }
  const Count before = LineCount();
  for (Count k = 1; k <= part.LineCount(); ++k) {
    for (const WordId* id = part.WordsBegin(k); id != part.WordsEnd(k); ++id)
      words_.push_back(renumbered[*id]);
    ends_.push_back(static_cast<std::uint32_t>(WordCount()));
    if (part.IsBreak(k)) MarkBreak(before + k);
  }
  if (Unsigned(LineCount()) >> 6 >= breaks_.size())
    breaks_.resize((Unsigned(LineCount()) >> 6) + 1, 0);
  for (std::size_t i = 0; i < part.knownLines_.size(); ++i) {
    knownLines_.push_back(before + part.knownLines_[i]);
    knownStarts_.push_back(part.knownStarts_[i]);
  }
  part = MemoryIndex();
}

void MemoryIndex::ReserveFor(const List<MemoryIndex>& parts) {
  std::size_t words = words_.size(), lines = ends_.size();
  for (const MemoryIndex& part : parts) {
    words += part.words_.size();
    lines += part.ends_.size();
  }
  words_.reserve(words);
  ends_.reserve(lines);
  breaks_.reserve(lines / 64 + 1);
}

std::uint64_t MemoryIndex::KnownStart(Count lineNo, Count& knownLine) const {
  const auto after = std::upper_bound(knownLines_.begin(), knownLines_.end(), lineNo);
  const std::size_t known = static_cast<std::size_t>(after - knownLines_.begin()) - 1;
  knownLine = knownLines_[known];
  return knownStarts_[known];
}

std::uint64_t MemoryIndex::BytesUsed() const {
  return vocabulary_.BytesUsed() + keptWords_.BytesOwned() + keptEnds_.BytesOwned() +
         words_.capacity() * sizeof(WordId) + ends_.capacity() * 4 + breaks_.capacity() * 8 +
         knownLines_.capacity() * sizeof(Count) + knownStarts_.capacity() * 8;
}

// The kept lines' words and ends, then those of the lines read since.
void MemoryIndex::WriteTo(IndexWriter& out) const {
  vocabulary_.WriteTo(out);
  out.PutCount(WordCount());
  out.PutValues(keptWords_.data(), keptWords_.size());
  out.PutValues(words_.data(), words_.size());
  out.PutCount(Unsigned(LineCount()) + 1);
  out.PutValues(keptEnds_.data(), Unsigned(keptLines_));
  out.PutValues(ends_.data(), ends_.size());
  out.PutList(breaks_);
  out.PutList(knownLines_);
  out.PutList(knownStarts_);
}

bool MemoryIndex::ReadFrom(IndexReader& in) {
  MemoryIndex read;
  if (!read.vocabulary_.ReadFrom(in)) return false;
  in.GetHeld(read.keptWords_);
  in.GetHeld(read.keptEnds_);
  in.GetList(read.breaks_);
  in.GetList(read.knownLines_);
  in.GetList(read.knownStarts_);
  // Lines are scored where their words lie: these tables must be mapped.
  if (!in.Fine() || read.keptWords_.Read() || read.keptEnds_.Read() || read.keptEnds_.empty() ||
      !read.keptEnds_.Sound(0, 1) ||
      !read.keptEnds_.Sound(read.keptEnds_.size() - 1, read.keptEnds_.size())) {
    return false;
  }
  read.keptLines_ = static_cast<Count>(read.keptEnds_.size()) - 1;
  read.ends_.assign(1, read.keptEnds_.back());
  const std::size_t checks = Unsigned(read.keptLines_ / kLinesPerCheck) + 1;
  read.keptChecks_ = std::make_unique<std::atomic<std::uint8_t>[]>(checks);
  if (!read.Consistent()) return false;
  *this = std::move(read);
  return true;
}

// What the fetching of lines relies on, so that no table leads outside another; the lines' words
// and ends are checked as they are used.
bool MemoryIndex::Consistent() const {
  if (keptEnds_[0] != 0 || keptEnds_.back() != keptWords_.size()) return false;
  if (breaks_.size() <= Unsigned(LineCount()) >> 6) return false;
  if (knownLines_.size() != knownStarts_.size()) return false;
  if (knownLines_.empty()) return LineCount() == 0;
  if (knownLines_.front() != 1 || knownLines_.back() > LineCount()) return false;
  for (std::size_t i = 1; i < knownLines_.size(); ++i) {
    const Count gap = knownLines_[i] - knownLines_[i - 1];
    if (gap <= 0 || gap > kSampleEvery) return false;
  }
  return LineCount() - knownLines_.back() < kSampleEvery;
}

bool MemoryIndex::LinesSound(Count first, Count last) const {
  if (first < 1) first = 1;
  if (last > keptLines_) last = keptLines_;
  if (first > last) return true;
  for (Count check = (first - 1) / kLinesPerCheck; check <= (last - 1) / kLinesPerCheck; ++check) {
    if (!KeptLinesSound(Unsigned(check))) return false;
  }
  return true;
}

// Two threads may make one check at once; they find the same.
bool MemoryIndex::KeptLinesSound(std::size_t check) const {
  const std::uint8_t made = keptChecks_[check].load(std::memory_order_acquire);
  if (made != 0) return made == 1;
  const std::size_t from = check * Unsigned(kLinesPerCheck);
  const std::size_t to = std::min(from + Unsigned(kLinesPerCheck), Unsigned(keptLines_)) + 1;
  bool sound = keptEnds_.Sound(from, to) && Ascending<false>(keptEnds_.data() + from, to - from);
  if (sound) {
    const std::uint32_t begin = keptEnds_[from], end = keptEnds_[to - 1];
    sound = end <= keptWords_.size() && keptWords_.Sound(begin, end) &&
            HighestWord(keptWords_.data() + begin, end - begin) < vocabulary_.End();
  }
  keptChecks_[check].store(sound ? 1 : 2, std::memory_order_release);
  if (!sound) keptWords_.MarkDamaged();
  return sound;
}
