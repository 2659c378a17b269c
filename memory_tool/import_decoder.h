// Text files as import takes them: UTF-8 or code page 866, lines ended by LF, CR LF or CR, turned
// into code page 866 lines for the memory. Typographic characters, pictographs and invisible marks
// of Unicode text take their plain forms (memory_tool/plain_forms.h), unless they are refused too.
// A character the memory cannot hold is refused with its place: one without a code page 866 form,
// a broken UTF-8 sequence, NUL (the chat program drops it) and the end mark 0x1A before the end of
// the file (the chat program stops reading there).
#pragma once

#include <cstddef>

#include "runtime/cp866.h"
#include "runtime/text.h"

enum class SourceEncoding { Utf8, Cp866 };
// What becomes of the characters that have a plain form. Edited memory text keeps the code page 866
// forms of its characters where they have one (the no-break space 0xFF), since it came from there.
enum class PastedCharacters { PlainForms, Refused, PlainFormsBeyondCp866 };

// How many characters took their plain forms, by kind.
struct PlainFormCounts {
  Count typographic = 0;
  Count dropped = 0;
};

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
  ImportDecoder(SourceEncoding encoding, bool replace, ImportLines& lines,
                PastedCharacters pasted = PastedCharacters::PlainForms);
  void Feed(const char* data, std::size_t length);
  // The end of the file: the last line, also without a line end, goes out.
  void Finish();
  const PlainFormCounts& PlainForms() const { return plainForms_; }

 private:
  std::size_t PlainRun(const char* data, std::size_t length) const;
  void TakeByte(unsigned char byte);
  void TakeCodePoint(char32_t codePoint);
  // False when the character has no plain form.
  bool TakePlainForm(char32_t codePoint);
  void Refuse(Count column, const Text& why);
  void EndLine();

  SourceEncoding encoding_;
  bool replace_;
  ImportLines& lines_;
  PastedCharacters pasted_;
  PlainFormCounts plainForms_;
  Utf8Decoder utf8_;
  Text line_;
  Count lineNo_ = 1;
  Count column_ = 0;  // characters taken into the current line so far
  bool atFileStart_ = true;
  bool afterCr_ = false;
  bool lineOpen_ = false;    // something of the current line was read
  bool dropped_ = false;     // a character of the current line was dropped
  Count endMarkColumn_ = 0;  // column of an end mark still waiting to see whether the file ends
};
