// Text files as import takes them: UTF-8 or code page 866, lines ended by LF, CR LF or CR, turned
// into code page 866 lines for the memory. A character the memory cannot hold is refused with its
// place: one without a code page 866 form, a broken UTF-8 sequence, NUL (the chat program drops it)
// and the end mark 0x1A before the end of the file (the chat program stops reading there).
#pragma once

#include <cstddef>

#include "runtime/cp866.h"
#include "runtime/text.h"

enum class SourceEncoding { Utf8, Cp866 };

struct RefusedCharacter {
  Count line = 0;    // from 1
  Count column = 0;  // in characters, from 1
  Text why;
};

class ImportLines {
 public:
  virtual ~ImportLines() = default;
  virtual void Line(const Text& line) = 0;
  // Called for every refused character when they are not replaced.
  virtual void Refused(const RefusedCharacter& refused) = 0;
};

class ImportDecoder {
 public:
  // With replace, a refused character becomes '?' and is not reported.
  ImportDecoder(SourceEncoding encoding, bool replace, ImportLines& lines);
  void Feed(const char* data, std::size_t length);
  // The end of the file: the last line, also without a line end, goes out.
  void Finish();

 private:
  std::size_t PlainRun(const char* data, std::size_t length) const;
  void TakeByte(unsigned char byte);
  void TakeCodePoint(char32_t codePoint);
  void Refuse(Count column, const Text& why);
  void EndLine();

  SourceEncoding encoding_;
  bool replace_;
  ImportLines& lines_;
  Utf8Decoder utf8_;
  Text line_;
  Count lineNo_ = 1;
  Count column_ = 0;  // characters taken into the current line so far
  bool atFileStart_ = true;
  bool afterCr_ = false;
  bool lineOpen_ = false;   // something of the current line was read
  Count endMarkColumn_ = 0;  // column of an end mark still waiting to see whether the file ends
};
