// Fuzzes the normalised form for the properties the word list relies on: never longer than the
// text, words split by single spaces with none at the ends, no other separator byte and no small
// letter, and normalising it again merges nothing but the neighbours that upper-casing made equal.
#include "fuzz/fuzz_check.h"
#include "reply/normalise.h"

namespace {

bool IsSeparator(unsigned byte) { return byte < 0x30 || (byte >= 0x3B && byte <= 0x3F); }

bool IsSmallLetter(unsigned byte) {
  return (byte >= 0x61 && byte <= 0x7A) || (byte >= 0xA0 && byte <= 0xAF) ||
         (byte >= 0xE0 && byte <= 0xF1);
}

Text WithoutRepeats(const Text& text) {
  Text kept;
  for (const char byte : text) {
    if (kept.empty() || kept.back() != byte) kept.push_back(byte);
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text text(reinterpret_cast<const char*>(data), size);
  const Text normal = NormalizeText(text);
  Require(normal.size() <= text.size(), "never longer than the text");
  Require(normal.empty() || (normal.front() != ' ' && normal.back() != ' '),
          "no space at either end");
  Require(normal.find("  ") == Text::npos, "no two spaces in a row");
  for (std::size_t i = 0; i < normal.size(); ++i) {
    Require(ByteAt(normal, i) == ' ' || !IsSeparator(ByteAt(normal, i)),
            "no separator byte but the space");
    Require(!IsSmallLetter(ByteAt(normal, i)), "no small letter");
  }
  const Text again = NormalizeText(normal);
  Require(again == WithoutRepeats(normal), "normalising again only merges equal neighbours");
  Text capitals = text;
  Require(NormalizeText(UpcaseText(capitals)) == again,
          "the merged neighbours are those upper-casing made equal");
  return 0;
}
