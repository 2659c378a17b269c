// Two passes over the index's words: one counts each word's lines, the other places them.
#include "reply/fast/word_postings.h"

#include <algorithm>
#include <atomic>

#include "reply/fast/memory_index.h"
#include "runtime/parallel_work.h"

namespace {
// Lists are read in pieces of this many lines, which the cores take in turn.
constexpr std::size_t kLinesPerPiece = std::size_t{1} << 18;
// Lists not checked yet that hold this many lines together are checked on the cores at once:
// fewer take less time than starting a thread does.
constexpr std::size_t kLinesToCheckBeside = std::size_t{1} << 16;
}  // namespace

std::uint64_t WordPostings::BytesToBuild(const MemoryIndex& index, Count first) {
  const Count from = std::max(Count{1}, first - kLinesBefore);
  const std::uint64_t words = index.WordCount(from, index.LineCount());
  return (std::uint64_t{index.Words().End()} + 1 + words) * sizeof(std::uint32_t);
}

// Made aside and taken whole, so that running out of memory halfway leaves the lists as they were.
// A damaged kept index leaves them too, and is read afresh at the next exchange.
void WordPostings::Build(const MemoryIndex& index, Count first) {
  const Count lineCount = index.LineCount();
  const Count from = std::max(Count{1}, first - kLinesBefore);
  if (!index.LinesSound(from, lineCount)) return;
  List<std::uint32_t> starts(index.Words().End() + 1, 0);
  for (Count k = from; k <= lineCount; ++k) {
    for (const WordId* id = index.WordsBegin(k); id != index.WordsEnd(k); ++id) ++starts[*id + 1];
  }
  for (std::size_t id = 1; id < starts.size(); ++id) starts[id] += starts[id - 1];
  List<std::uint32_t> lines(starts.back(), 0);
  List<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (Count k = from; k <= lineCount; ++k) {
    for (const WordId* id = index.WordsBegin(k); id != index.WordsEnd(k); ++id) {
      lines[next[*id]++] = static_cast<std::uint32_t>(k);
    }
  }
  starts_ = std::move(starts);
  lines_ = HeldList<std::uint32_t>(std::move(lines));
  first_ = first;
  covered_ = lineCount;
  checked_.reset();
  read_.reset();
  readBytes_ = 0;
}

void WordPostings::WriteTo(IndexWriter& out, std::uint64_t& linesAt) const {
  out.Put(covered_);
  out.PutList(starts_);
  out.PutCount(lines_.size());
  linesAt = out.Written();
  out.PutValues(lines_.data(), lines_.size());
}

bool WordPostings::ReadFrom(IndexReader& in, const MemoryIndex& index) {
  WordPostings read;
  in.Get(read.covered_);
  in.GetList(read.starts_);
  if (!in.GetHeld(read.lines_)) return false;
  if (read.covered_ < 0 || read.covered_ > index.LineCount()) return false;
  if (read.starts_.size() > std::size_t{index.Words().End()} + 1) return false;
  if (!Ascending<false>(read.starts_.data(), read.starts_.size())) return false;
  if (!read.starts_.empty() && read.starts_.back() > read.lines_.size()) return false;
  read.checked_ = std::make_unique<std::uint8_t[]>(read.starts_.size());
  if (read.lines_.Read()) read.read_ = std::make_unique<ListRead[]>(read.starts_.size());
  *this = std::move(read);
  return true;
}

const std::uint32_t* WordPostings::LinesRead(WordId id) const {
  return id < starts_.size() ? read_[id].lines.get() : nullptr;
}

bool WordPostings::Held(WordId id) const {
  read_[id].used = exchanges_;
  if (!read_[id].lines) ReadSideBySide({id});
  return checked_[id] != 2;
}

bool WordPostings::InOrderWithinCovered(const std::uint32_t* begin,
                                        const std::uint32_t* end) const {
  const auto covered = static_cast<std::uint32_t>(covered_);
  return begin == end || (*begin >= 1 && end[-1] <= covered &&
                          Ascending<true>(begin, static_cast<std::size_t>(end - begin)));
}

bool WordPostings::ListSound(WordId id) const {
  if (!lines_.Kept() || id >= starts_.size()) return true;
  if (read_ && !Held(id)) return false;
  if (checked_[id] == 0) Check(id);
  return checked_[id] == 1;
}

// Each list runs within the lines, in file order, over lines 1 to those covered. The bytes of a
// list read one by one were checked as they were read.
void WordPostings::Check(WordId id) const {
  const bool sound =
      (read_ || lines_.Sound(Start(id), Start(id + 1))) && InOrderWithinCovered(Begin(id), End(id));
  checked_[id] = sound ? 1 : 2;
  if (!sound) lines_.MarkDamaged();
}

// The lists of the words, each named once, not checked yet and held, which ListSound then finds
// checked. Each core checks whole lists, taking them in turn.
void WordPostings::CheckSideBySide(const List<WordId>& words) const {
  if (!lines_.Kept()) return;
  List<WordId> unchecked;
  std::size_t lines = 0;
  for (const WordId id : words) {
    if (id >= starts_.size() || checked_[id] != 0 || (read_ && !read_[id].lines)) continue;
    unchecked.push_back(id);
    lines += Length(id);
  }
  if (lines < kLinesToCheckBeside) return;
  std::atomic<std::size_t> next{0};
  InParallel(std::min(ParallelParts(), unchecked.size()), [&](std::size_t) {
    for (std::size_t at = next++; at < unchecked.size(); at = next++) Check(unchecked[at]);
  });
}

void WordPostings::LetGoOfReadLists(std::uint64_t most) {
  if (!read_) return;
  ++exchanges_;
  List<WordId> held;
  for (WordId id = 0; id < starts_.size(); ++id) {
    if (read_[id].lines) held.push_back(id);
  }
  std::sort(held.begin(), held.end(),
            [this](WordId one, WordId other) { return read_[one].used < read_[other].used; });
  for (std::size_t next = 0; readBytes_ > most && next < held.size(); ++next) {
    read_[held[next]].lines.reset();
    readBytes_ -= Length(held[next]) * sizeof(std::uint32_t);
  }
}

bool WordPostings::ListsSound(List<WordId> words) const {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  if (read_) ReadSideBySide(words);
  CheckSideBySide(words);
  for (const WordId id : words) {
    if (!ListSound(id)) return false;
  }
  return true;
}

// The lists not held yet of the words, each named once, which ListSound then finds held; one that
// cannot be read is damaged. Each is made without zeroing: the reading fills every line.
void WordPostings::ReadSideBySide(const List<WordId>& words) const {
  struct Piece {
    WordId id;
    std::size_t from, to;
  };
  List<Piece> pieces;
  for (const WordId id : words) {
    if (id >= starts_.size() || read_[id].lines) continue;
    read_[id].lines.reset(new std::uint32_t[Length(id)]);
    readBytes_ += Length(id) * sizeof(std::uint32_t);
    for (std::size_t from = 0; from < Length(id); from += kLinesPerPiece) {
      pieces.push_back(Piece{id, from, std::min(Length(id), from + kLinesPerPiece)});
    }
  }
  std::atomic<std::size_t> next{0};
  List<std::uint8_t> failed(pieces.size(), 0);
  InParallel(std::min(ParallelParts(), pieces.size()), [&](std::size_t) {
    for (std::size_t at = next++; at < pieces.size(); at = next++) {
      const Piece& piece = pieces[at];
      const std::size_t start = Start(piece.id);
      failed[at] = !lines_.ReadInto(start + piece.from, start + piece.to,
                                    read_[piece.id].lines.get() + piece.from);
    }
  });
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    if (!failed[at]) continue;
    checked_[pieces[at].id] = 2;
    lines_.MarkDamaged();
  }
}

bool WordPostings::AllSound() const {
  for (WordId id = 0; id < starts_.size(); ++id) {
    if (!ListSound(id)) return false;
  }
  return true;
}
