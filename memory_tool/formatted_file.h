// One file as import takes it. Plain text in UTF-8 or code page 866 streams from the disk as it
// is; a file in another character set is converted whole first, and a file of another format is
// read whole into the UTF-8 lines of its runs, with "---" between them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "memory_tool/import_decoder.h"
#include "memory_tool/import_format.h"
#include "memory_tool/tool_files.h"

struct FormatRequest {
  ImportFormat format = ImportFormat::Auto;
  Text charset;  // empty for UTF-8
  std::optional<std::int64_t> gapSeconds;
};

// Fails with a usage error for a character set the system cannot convert.
Text CharsetNamed(const Text& name);

class FormattedFile : public ByteSource {
 public:
  FormattedFile(const Text& name, const FormatRequest& request);

  std::size_t Fill(char* buffer, std::size_t capacity) override;
  SourceEncoding Encoding() const;
  // The place in the file of a character the decoder names in what Fill gave.
  Text Place(Count line, Count column) const;
  // A hint for a refused sequence of invalid UTF-8: the character sets the file may be in.
  Text CharsetHint() const;
  // The lines Fill gives that are breaks between runs of one file.
  Count RunBreaks() const;
  // "NAME: SubRip subtitles, 2 runs, 12 lines; skipped cues without text: 1", for the given total.
  Text Report(Count lines) const;

 private:
  void ReadWhole(const FormatRequest& request);
  Text Converted(const Text& bytes, const Text& charset) const;

  Text name_;
  Detection detection_;
  std::unique_ptr<InputFile> stream_;
  Text head_;
  Text whole_;
  std::size_t served_ = 0;
  bool fromReader_ = false;
  bool streamedCp866_ = false;
  Utterances utterances_;
};
