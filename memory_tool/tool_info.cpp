// Usage and version in the GNU form; the version is the chat program's build, since the tool
// reads and writes the memory exactly as that build does. One table describes each command, for
// the tool's usage and for the command's own --help.
#include "memory_tool/tool_info.h"

#include "conversation/program_info.h"
#include "runtime/tool_output.h"

namespace {

// The option lines in the table are laid out by hand to this same column, so changing it means
// changing them too.
constexpr std::size_t kTextColumn = 30;

// A command without operands has "" here and not a null pointer, since the first character is read
// to see whether there are operands. There must be at least one line in about, because the summary
// takes its front; options may be empty.
struct CommandHelp {
  const char* command;
  const char* operands;
  // The first line must begin with a letter from a to z, as ShowCommandUsage turns it into a
  // capital by arithmetic.
  List<const char*> about;    // lines, lower case, no full stop
  List<const char*> options;  // laid out in two columns already
};

// Built on the first call and kept until the program ends, so the reference stays valid. The order
// here is the order in which the usage lists the commands.
const List<CommandHelp>& Commands() {
  static const List<CommandHelp> commands = {
      {"init", "", {"put the starter memory here when there is no memory yet"}, {}},
      {"import",
       "[OPTION]... FILE...",
       {"append text, subtitles, chat exports or tables"},
       {
           "      --format=FORMAT         auto (the default), text, srt, vtt, chat, json, csv, tsv",
           "      --gap=SECONDS           the pause between cues or messages that starts a new run",
           "      --encoding=ENC          utf-8 (the default), cp866 or another that iconv knows",
           "      --dry-run               show the lines that would go in; write nothing",
           "      --no-break              no \"---\" line before each file",
           "      --replace               write '?' for a character the memory cannot hold",
           "      --strict                refuse typographic characters, pictographs and",
           "                              invisible marks too, instead of writing their plain",
           "                              forms or dropping them",
       }},
      {"export",
       "[--format=tsv]",
       {"write the memory as UTF-8 text with LF line ends, or",
        "as TSV, each candidate answer after its line before"},
       {}},
      {"edit",
       "",
       {"open the memory in your editor ($VISUAL, $EDITOR) as UTF-8",
        "text, with the line numbers of check and explain, and",
        "write it back whole once it changed"},
       {}},
      {"check",
       "",
       {"report lines that read differently from how an editor",
        "shows them, and count lines, runs and candidate answers"},
       {}},
      {"explain",
       "[--last TEXT] [--prior TEXT] LINE",
       {"show the answer to LINE after those two answers, and why"},
       {
           "      --last=TEXT             the answer Mellork gave last",
           "      --prior=TEXT            the answer before that one",
       }},
      {"replay",
       "TRANSCRIPT",
       {"play the user lines of a chat.log against a scratch copy",
        "of the memory and show where the answers now differ"},
       {}},
      {"cache", "[--clear]", {"show the indexes kept between runs, or remove them"}, {}},
  };
  return commands;
}

const char* const kExitStatus[] = {
    "Exit status: 0 if all went well, 1 if check found something, replay found a changed",
    "answer, init found a memory already or edit quit without saving, 2 on failure, 130",
    "when interrupted by Ctrl+C, 128+N on signal N (143 for SIGTERM); 141 when the reader",
    "of the output went away.",
};

Text Indented(const char* line) { return Text(kTextColumn, ' ') + line; }

void ShowSummary(const CommandHelp& help) {
  // The blank before the operands is added only when there are any, so "init" has no trailing one.
  Text head = Text("  ") + help.command + (*help.operands ? " " : "") + help.operands;
  std::size_t first = 0;
  // The description shares the command's line only if at least two blanks remain between them. The
  // head for import is 28 characters long and just fits with two; the one for explain is longer,
  // so first stays 0 and its whole description goes on the lines below.
  if (head.size() + 2 <= kTextColumn) {
    head += Text(kTextColumn - head.size(), ' ') + help.about.front();
    first = 1;
  }
  WriteReportLine(head);
  for (std::size_t i = first; i < help.about.size(); ++i) WriteReportLine(Indented(help.about[i]));
  for (const char* option : help.options) WriteReportLine(option);
}

// Writes its own blank line first, so callers need not separate it from what they wrote before.
void ShowExitStatus() {
  WriteReportLine("");
  for (const char* line : kExitStatus) WriteReportLine(line);
}

}  // namespace

void ShowToolUsage() {
  WriteReportLine("Usage: mellork-memory COMMAND [OPTION]... [ARGUMENT]...");
  WriteReportLine("Look after Mellork's memory CHATDATA.TXT in the current folder.");
  WriteReportLine("");
  WriteReportLine("Commands:");
  for (const CommandHelp& help : Commands()) ShowSummary(help);
  WriteReportLine("");
  WriteReportLine("      --help     display this help and exit (also after a command)");
  WriteReportLine("      --version  output version information and exit");
  ShowExitStatus();
}

// Returns false, with nothing written, when the table has no such command, which leaves the reply
// to the caller.
bool ShowCommandUsage(const Text& command) {
  for (const CommandHelp& help : Commands()) {
    if (command != help.command) continue;
    WriteReportLine(Text("Usage: mellork-memory ") + help.command + (*help.operands ? " " : "") +
                    help.operands);
    // The summary as a sentence of its own.
    for (std::size_t i = 0; i < help.about.size(); ++i) {
      Text line = help.about[i];
      // Shifts an ASCII small letter to its capital: "put the starter memory" becomes "Put the
      // starter memory".
      if (i == 0) line[0] = static_cast<char>(line[0] - 'a' + 'A');
      // Only the last line gets the full stop, since the lines together form one sentence.
      WriteReportLine(i + 1 == help.about.size() ? line + "." : line);
    }
    WriteReportLine("");
    // May write nothing, but the --help line after it appears for every command, so the blank line
    // above always has something under it.
    for (const char* option : help.options) WriteReportLine(option);
    WriteReportLine("      --help                  display this help and exit");
    ShowExitStatus();
    return true;
  }
  return false;
}

void ShowToolVersion() {
  WriteReportLine(Text("mellork-memory (Mellork) build ") + kBuildNumber);
  WriteReportLine(Text("Compiled on ") + kBuildDate + ".");
}
