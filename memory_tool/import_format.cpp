/*
 * Chooses the format of an imported file and hands its text to the reader of that format. One
 * table ties each format to its option name, extension and title, and the lookups by any of these
 * walk it. Detection tries the extension first, then the share of dated lines, then the opening of
 * the text, and falls back to plain text. Reading is a separate step: it takes a format already
 * settled and passes the caller's utterances on to the reader.
 */
#include "memory_tool/import_format.h"

#include "memory_tool/chat_json_format.h"
#include "memory_tool/chat_messages.h"
#include "memory_tool/chat_text_format.h"
#include "memory_tool/subtitle_format.h"
#include "memory_tool/table_format.h"

namespace {

struct FormatEntry {
  ImportFormat format;
  const char* name;
  const char* extension;
  const char* title;
};

// The order here is the order in FormatNames. An empty extension marks a format that a file name
// cannot select.
const FormatEntry kFormats[] = {
    {ImportFormat::Auto, "auto", "", "chosen by the file"},
    {ImportFormat::PlainText, "text", ".txt", "plain text"},
    {ImportFormat::SubRip, "srt", ".srt", "SubRip subtitles"},
    {ImportFormat::WebVtt, "vtt", ".vtt", "WebVTT subtitles"},
    {ImportFormat::ChatText, "chat", "", "a messenger's text export"},
    {ImportFormat::ChatJson, "json", ".json", "a messenger's JSON export"},
    {ImportFormat::Csv, "csv", ".csv", "a CSV table"},
    {ImportFormat::Tsv, "tsv", ".tsv", "a TSV table"},
};

// A text is a messenger's export when it opens with a dated message, at least half of its lines
// are dated messages (the rest continue them), and nearly all the lines that could open with a
// date do: a plain text with a date here and there stays plain text.
bool ChatExport(const DatedLineCount& count) {
  // Products keep the shares in whole numbers: 9 dated of 10 possible gives 90 >= 90 and passes, 8
  // of 9 gives 80 >= 81 and does not. With all counts zero both comparisons hold, so firstDated is
  // what turns such a text down.
  return count.firstDated && count.dated * 2 >= count.lines &&
         count.dated * 10 >= count.maybeDated * 9;
}

Text DatedShare(const DatedLineCount& count) {
  return std::to_string(count.dated) + " of its first " + std::to_string(count.lines) +
         " lines are dated messages";
}

Text LowerExtension(const Text& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder: "dir.srt/noext" has its dot at 3 and its
  // slash at 7, so it has no extension.
  if (dot == Text::npos || (slash != Text::npos && dot < slash)) return {};
  return AsciiLower(fileName.substr(dot));
}

// The first text of the file, after a byte order mark and blank lines.
std::string_view FirstText(std::string_view head) {
  head = WithoutByteOrderMark(head);
  // A blank head gives npos, on which substr would throw; the min turns that into an empty view.
  return head.substr(std::min(head.size(), head.find_first_not_of(" \t\r\n")));
}

bool LooksLikeSubRip(std::string_view head) {
  const List<std::string_view> lines = SplitLines(head);
  // An empty first line would pass the digit test too, so the caller strips leading blank lines
  // first.
  return lines.size() >= 2 && lines[0].find_first_not_of("0123456789") == std::string_view::npos &&
         lines[1].find("-->") != std::string_view::npos;
}

Detection ByContent(std::string_view head, Detection fallback) {
  const std::string_view start = FirstText(head);
  if (start.substr(0, 6) == "WEBVTT") return {ImportFormat::WebVtt, ""};
  const bool json =
      !start.empty() && start.front() == '{' && start.find("\"messages\"") != start.npos;
  if (json) return {ImportFormat::ChatJson, ""};
  if (LooksLikeSubRip(start)) return {ImportFormat::SubRip, ""};
  return fallback;
}

}  // namespace

std::optional<ImportFormat> FormatNamed(const Text& name) {
  for (const FormatEntry& entry : kFormats) {
    if (name == entry.name) return entry.format;
  }
  return std::nullopt;
}

Text FormatNames() {
  Text names;
  for (const FormatEntry& entry : kFormats) names += (names.empty() ? "" : ", ") + Text(entry.name);
  return names;
}

Text FormatTitle(ImportFormat format) {
  for (const FormatEntry& entry : kFormats) {
    if (entry.format == format) return entry.title;
  }
  return {};
}

Detection DetectFormat(const Text& fileName, std::string_view head) {
  const Text extension = LowerExtension(fileName);
  for (const FormatEntry& entry : kFormats) {
    // The .txt entry is passed over so that such a file still goes through the dated line count.
    // Without the test for an empty extension, a file that has none would match the Auto entry and
    // be returned as Auto.
    if (entry.format != ImportFormat::PlainText && !extension.empty() &&
        extension == entry.extension) {
      return {entry.format, ""};
    }
  }
  const DatedLineCount dated = CountDatedLines(head);
  if (ChatExport(dated)) {
    return {ImportFormat::ChatText, DatedShare(dated) + "; --format text reads it as plain text"};
  }
  Detection text{ImportFormat::PlainText, ""};
  if (dated.firstDated)
    text.why = DatedShare(dated) + "; --format chat reads it as a messenger's export";
  return extension == ".txt" ? text : ByContent(head, text);
}

void ReadFormat(ImportFormat format, const Text& utf8, std::optional<std::int64_t> gapSeconds,
                Utterances& out) {
  switch (format) {
    case ImportFormat::SubRip:
      return ReadSubRip(utf8, gapSeconds.value_or(kSubtitleGapSeconds), out);
    case ImportFormat::WebVtt:
      return ReadWebVtt(utf8, gapSeconds.value_or(kSubtitleGapSeconds), out);
    case ImportFormat::ChatText:
      return ReadChatText(utf8, gapSeconds.value_or(kChatGapSeconds), out);
    case ImportFormat::ChatJson:
      return ReadChatJson(utf8, gapSeconds.value_or(kChatGapSeconds), out);
    case ImportFormat::Csv:
      return ReadCsv(utf8, out);
    case ImportFormat::Tsv:
      return ReadTsv(utf8, out);
    // Both leave out untouched, so Auto has to be resolved through DetectFormat before the call.
    case ImportFormat::Auto:
    case ImportFormat::PlainText:
      break;
  }
}
