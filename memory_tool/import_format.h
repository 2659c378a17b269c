// The formats import reads, and the choice among them by a file's name and its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "memory_tool/utterances.h"

enum class ImportFormat { Auto, PlainText, SubRip, WebVtt, ChatText, ChatJson, Csv, Tsv };

// The names taken by --format: auto, text, srt, vtt, chat, json, csv, tsv.
std::optional<ImportFormat> FormatNamed(const Text& name);
Text FormatNames();
// For the report: "SubRip subtitles" and the like.
Text FormatTitle(ImportFormat format);

struct Detection {
  ImportFormat format = ImportFormat::PlainText;
  Text why;  // said in the report when the choice may surprise; empty otherwise
};
// The extension decides, except that a .txt file, or one without a known extension, is taken for
// a messenger's export only when nearly all of its first lines are dated messages, and a file
// without a known extension for subtitles or a JSON chat export by its beginning.
Detection DetectFormat(const Text& fileName, std::string_view head);

// The gap of a run break in seconds; without one, each format's own. Plain text is not read
// here: import streams it as it is.
void ReadFormat(ImportFormat format, const Text& utf8, std::optional<std::int64_t> gapSeconds,
                Utterances& out);
