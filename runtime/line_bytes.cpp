// The line reader's rules (runtime/line_reader.h) seen from the writing side.
#include "runtime/line_bytes.h"

namespace {

using Place = ReaderPlace;

// From InLine, CR LF passes through AfterLoneCr to LineStart. After a LF the CR is an ordinary
// byte, so LF CR LF ends no line and stands at InLineAfterLf again.
Place PlaceAfterByte(Place from, char byte) {
  if (byte == '\r') return from == Place::InLineAfterLf ? Place::InLine : Place::AfterLoneCr;
  if (byte == '\n') return from == Place::AfterLoneCr ? Place::LineStart : Place::InLineAfterLf;
  return Place::InLine;
}

}  // namespace

ReaderPlace PlaceAfter(ReaderPlace from, const Text& bytes) {
  for (const char byte : bytes) from = PlaceAfterByte(from, byte);
  return from;
}

// From LineStart, "ab\r\ncd" gives 4 and leaves place at InLine. From AfterLoneCr a first LF
// completes the line end and counts as 1. A lone CR does not move the length.
std::size_t WholeLinesLength(ReaderPlace& place, const char* bytes, std::size_t length) {
  std::size_t whole = 0;
  for (std::size_t i = 0; i < length; ++i) {
    place = PlaceAfterByte(place, bytes[i]);
    if (place == Place::LineStart) whole = i + 1;
  }
  return whole;
}

Text BytesBeforeLine(ReaderPlace place, bool lineStartsWithLf) {
  Text bytes;
  if (place == ReaderPlace::InLineAfterLf) bytes.push_back('\0');
  if (place == ReaderPlace::InLine || place == ReaderPlace::InLineAfterLf) bytes.append("\r\n");
  if (place == ReaderPlace::AfterLoneCr && lineStartsWithLf) bytes.push_back('\0');
  return bytes;
}

Text LineBytes(const Text& line, ReaderPlace place) {
  Text bytes = BytesBeforeLine(place, !line.empty() && line[0] == '\n');
  bytes.append(line);
  // The line "a\n" is written as a, LF, NUL, CR, LF: the NUL moves the place to InLine, so the CR
  // ends the line.
  if (!line.empty() && line.back() == '\n') bytes.push_back('\0');
  bytes.append("\r\n");
  return bytes;
}
