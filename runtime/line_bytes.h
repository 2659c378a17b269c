// The bytes that add a line to a text file so that the line reader gives it back as that one line,
// whatever the file ends with. Used by the channels for both files and by the toolkit's appender.
#pragma once

#include "runtime/text.h"

// Where the line reader stands after the bytes before the append position.
enum class ReaderPlace {
  LineStart,      // the file's start, or right after a CR LF line end
  AfterLoneCr,    // right after a CR that ended a line: a LF here would belong to that line end
  InLine,         // inside a line that has no line end yet (NUL bytes alone begin one too)
  InLineAfterLf,  // inside a line right after a LF, where a CR is a byte of the line
};

// The place after the bytes, read from the place `from`.
ReaderPlace PlaceAfter(ReaderPlace from, const Text& bytes);

// How many of the bytes, read from the place, make whole lines ended by CR LF: the length up to the
// last such line end. The place becomes the one after all the bytes.
std::size_t WholeLinesLength(ReaderPlace& place, const char* bytes, std::size_t length);

// What goes before a line written at that place: the end of a last line that has none (a NUL
// first after a LF, where a CR would be a byte of the line), or a NUL between a lone CR and a line
// that starts with a LF, which would otherwise belong to the CR's line end.
Text BytesBeforeLine(ReaderPlace place, bool lineStartsWithLf);

// The line's bytes with CR LF, as written at that place: a last line without its line end is ended
// first, and a NUL, which reading drops, goes where a CR or a LF would otherwise join the wrong
// line. The line is one the reader could give: no NUL, no end mark, a CR only right after a LF.
Text LineBytes(const Text& line, ReaderPlace place);
