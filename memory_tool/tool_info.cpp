// Usage and version in the GNU form; the version is the chat program's build, since the tool
// reads and writes the memory exactly as that build does.
#include "memory_tool/tool_info.h"

#include "conversation/program_info.h"
#include "runtime/tool_output.h"

void ShowToolUsage() {
  const char* const lines[] = {
      "Usage: mellork-memory COMMAND [OPTION]... [ARGUMENT]...",
      "Look after Mellork's memory CHATDATA.TXT in the current folder.",
      "",
      "Commands:",
      "  init                        put the starter memory here when there is no memory yet",
      "  import [OPTION]... FILE...  append text, subtitles, chat exports or tables",
      "      --format=FORMAT         auto (the default), text, srt, vtt, chat, json, csv, tsv",
      "      --gap=SECONDS           the pause between cues or messages that starts a new run",
      "      --encoding=ENC          utf-8 (the default), cp866 or another that iconv knows",
      "      --dry-run               show the lines that would go in; write nothing",
      "      --no-break              no \"---\" line before each file",
      "      --replace               write '?' for a character the memory cannot hold",
      "  export [--format=tsv]       write the memory as UTF-8 text with LF line ends, or",
      "                              as TSV, each candidate answer after its line before",
      "  check                       report lines that read differently from how an editor",
      "                              shows them, and count lines, runs and candidate answers",
      "  explain [--last TEXT] [--prior TEXT] LINE",
      "                              show the answer to LINE after those two answers, and why",
      "  replay TRANSCRIPT           play the user lines of a chat.log against a scratch copy",
      "                              of the memory and show where the answers now differ",
      "",
      "      --help     display this help and exit",
      "      --version  output version information and exit",
      "",
      "Exit status: 0 if all went well, 1 if check found something, replay found a changed",
      "answer or init found a memory already, 2 on failure, 130 when interrupted.",
  };
  for (const char* line : lines) WriteReportLine(line);
}

void ShowToolVersion() {
  WriteReportLine(Text("mellork-memory (Mellork) build ") + kBuildNumber);
  WriteReportLine(Text("Compiled on ") + kBuildDate + ".");
}
