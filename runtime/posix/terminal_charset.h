// The character set of the terminal, from the locale: how a character is sent to the terminal and
// how the bytes of a typed character are taken back. Used by the terminal screen and key decoder.
#pragma once

#include <cwchar>
#include <memory>

#include "runtime/cp866.h"
#include "runtime/text.h"

class TerminalCharset {
 public:
  using Result = Utf8Decoder::Result;

  virtual ~TerminalCharset() = default;
  // Appends the terminal's bytes for the character, or '?' when the terminal cannot show it.
  virtual void Encode(char32_t character, Text& out) const = 0;
  // One typed byte; as Utf8Decoder: Reprocess() says the byte ended a broken sequence unread.
  virtual Result Decode(unsigned char byte, char32_t& character) = 0;
  virtual bool Pending() const = 0;
  virtual bool Reprocess() const = 0;
  virtual void Reset() = 0;
};

// UTF-8, the usual case, with the project's own conversion so that it needs no locale.
class Utf8TerminalCharset : public TerminalCharset {
 public:
  void Encode(char32_t character, Text& out) const override { AppendUtf8(out, character); }
  Result Decode(unsigned char byte, char32_t& character) override {
    return decoder_.Feed(byte, character);
  }
  bool Pending() const override { return decoder_.Pending(); }
  bool Reprocess() const override { return decoder_.Reprocess(); }
  void Reset() override { decoder_ = Utf8Decoder(); }

 private:
  Utf8Decoder decoder_;
};

// Any other locale through the C library's multibyte functions. The C and POSIX locales promise
// ASCII only, so there everything else shows as '?' and is refused when typed.
class LocaleTerminalCharset : public TerminalCharset {
 public:
  void Encode(char32_t character, Text& out) const override;
  Result Decode(unsigned char byte, char32_t& character) override;
  bool Pending() const override { return pending_; }
  bool Reprocess() const override { return reprocess_; }
  void Reset() override;

 private:
  std::mbstate_t state_{};
  bool pending_ = false;
  bool reprocess_ = false;
};

// The charset of the current LC_CTYPE locale; utf8 when its codeset is UTF-8.
std::unique_ptr<TerminalCharset> TerminalCharsetFor(bool utf8);

// What a code page 866 text looks like on the terminal: every byte as its screen glyph, so that no
// byte of a text can act as a control on the terminal. One column per byte.
Text ScreenBytes(const TerminalCharset& charset, const Text& cp866);
