// Indexing one line: the same normalised form that the word matching sees, cut into its words. A
// word of one byte at either end of the line can never be found, so it is left out.
#include "conversation/memory_index.h"

#include <algorithm>

#include "conversation/normalise.h"

namespace {
bool IsBreakLine(const Text& line) { return line.empty() || line == "---"; }
}  // namespace

void MemoryIndex::AddLine(std::uint64_t offset, const Text& line) {
  const Count lineNo = LineCount() + 1;
  if ((lineNo - 1) % kSampleEvery == 0) starts_.push_back(offset);
  if (Unsigned(lineNo) >> 6 >= breaks_.size()) breaks_.push_back(0);
  const std::size_t first = words_.size();
  if (IsBreakLine(line)) {
    breaks_[Unsigned(lineNo) >> 6] |= std::uint64_t{1} << (Unsigned(lineNo) & 63);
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
    words_.erase(std::unique(words_.begin() + static_cast<std::ptrdiff_t>(first), words_.end()), words_.end());
  }
  ends_.push_back(static_cast<std::uint32_t>(words_.size()));
}

std::uint64_t MemoryIndex::KnownStart(Count lineNo, Count& knownLine) const {
  const std::size_t sample = Unsigned(lineNo - 1) / kSampleEvery;
  knownLine = static_cast<Count>(sample) * kSampleEvery + 1;
  return starts_[sample];
}

std::uint64_t MemoryIndex::BytesUsed() const {
  return vocabulary_.BytesUsed() + words_.capacity() * sizeof(WordId) + ends_.capacity() * 4 +
         breaks_.capacity() * 8 + starts_.capacity() * 8;
}
