// Output of the command-line tools: results on standard output, buffered, and messages on standard
// error at once. Texts are code page 866 and are converted here and only here; a control byte that
// could reach a terminal is shown as its screen symbol, so no line of a file acts as a command.
#pragma once

#include "runtime/console.h"
#include "runtime/run_error.h"
#include "runtime/text.h"

// A line of a report for people: in the terminal's character set, control bytes as symbols.
void WriteReportLine(const Text& line);
// A line of data: UTF-8 with a LF, every byte as it is; control bytes as symbols on a terminal
// only.
void WriteDataLine(const Text& line);
// A message line on standard error. It is already in the terminal's form (file names stay as the
// system gave them); control bytes in it are shown as '?'.
void WriteMessageLine(const Text& line);
// Rewrites the current line of standard error, for a progress display; the empty text clears it.
void WriteMessageInPlace(const Text& line);
bool MessagesAtTerminal();
// Passes the buffered results on. A failure is kept for ResultsFailure, and later results are
// dropped; a message that cannot be written is lost.
void FlushResults();
struct OutputFailure {
  RunError error = RunError::None;  // None while every result went out
  bool readerGone = false;          // the reader closed its end of the pipe
};
OutputFailure ResultsFailure();
// Forgets the results not yet passed on, when the tool is stopped from outside.
void DiscardResults();

// An argument as typed, in code page 866; a character without a code page 866 form becomes '?'.
Text TextFromTerminal(const Text& typed);

// The console behind the stops of a tool: their reports go to standard error; it has no keyboard.
Console& ToolConsole();
