// The table is sorted by code point so that a lookup is a binary search: it is asked for every
// character beyond ASCII, Cyrillic text included.
#include "memory_tool/plain_forms.h"

#include <algorithm>
#include <iterator>

namespace {

struct PlainFormRange {
  char32_t first;
  char32_t last;
  PlainForm form;
};

constexpr PlainForm Plain(const char* text) { return PlainForm{text, PlainFormKind::Typographic}; }
constexpr PlainForm kDropped{"", PlainFormKind::Dropped};

constexpr PlainFormRange kTable[] = {
    {0x00A0, 0x00A0, Plain(" ")},    // no-break space
    {0x00AB, 0x00AB, Plain("\"")},   // «
    {0x00AD, 0x00AD, kDropped},      // soft hyphen
    {0x00B4, 0x00B4, Plain("'")},    // acute accent, typed for an apostrophe
    {0x00BB, 0x00BB, Plain("\"")},   // »
    {0x02BC, 0x02BC, Plain("'")},    // modifier letter apostrophe
    {0x2000, 0x200A, Plain(" ")},    // the typographic spaces
    {0x200B, 0x200F, kDropped},      // zero-width space, joiners, direction marks
    {0x2010, 0x2015, Plain("-")},    // hyphens and dashes ‐ ‑ ‒ – — ―
    {0x2018, 0x201B, Plain("'")},    // ‘ ’ ‚ ‛
    {0x201C, 0x201F, Plain("\"")},   // “ ” „ ‟
    {0x2022, 0x2022, Plain("*")},    // bullet
    {0x2026, 0x2026, Plain("...")},  // …
    {0x202A, 0x202E, kDropped},      // direction embeddings and overrides
    {0x202F, 0x202F, Plain(" ")},    // narrow no-break space
    {0x2032, 0x2032, Plain("'")},    // prime
    {0x2033, 0x2033, Plain("\"")},   // double prime
    {0x2039, 0x2039, Plain("'")},    // ‹
    {0x203A, 0x203A, Plain("'")},    // ›
    {0x205F, 0x205F, Plain(" ")},    // medium mathematical space
    {0x2060, 0x2064, kDropped},      // word joiner and invisible operators
    {0x2066, 0x2069, kDropped},      // direction isolates
    {0x20E3, 0x20E3, kDropped},      // enclosing keycap of emoji
    {0x2212, 0x2212, Plain("-")},    // minus sign
    {0x231A, 0x231B, kDropped},      // watch, hourglass
    {0x23E9, 0x23FA, kDropped},      // media and clock pictographs
    {0x2600, 0x27BF, kDropped},      // miscellaneous symbols and dingbats
    {0x2B00, 0x2BFF, kDropped},      // symbols and arrows (stars, circles)
    {0x3000, 0x3000, Plain(" ")},    // ideographic space
    {0xFE00, 0xFE0F, kDropped},      // variation selectors
    {0xFEFF, 0xFEFF, kDropped},      // zero-width no-break space inside a text
    {0x1F000, 0x1FAFF, kDropped},    // emoji and other pictographs
    {0xE0000, 0xE007F, kDropped},    // tags of flag emoji
};

// The binary search needs rows in order that do not overlap.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    if (kTable[i].first > kTable[i].last) return false;
    if (i > 0 && kTable[i - 1].last >= kTable[i].first) return false;
  }
  return true;
}
static_assert(InOrder(), "the rows of kTable must be sorted and must not overlap");

}  // namespace

const PlainForm* FindPlainForm(char32_t codePoint) {
  const auto before = [](char32_t c, const PlainFormRange& range) { return c < range.first; };
  const auto after = std::upper_bound(std::begin(kTable), std::end(kTable), codePoint, before);
  if (after == std::begin(kTable)) return nullptr;
  const PlainFormRange& range = *std::prev(after);
  return codePoint <= range.last ? &range.form : nullptr;
}
