// What the command-line tools need from the platform beyond the chat program's services: their two
// output streams as they are, whether a person watches them, where the program file lies, whether
// two names lead to one file, and an unnamed file of their own.
// Implemented by the platform folders that build the tools; used by runtime/tool_output.cpp and
// the tools' commands.
#pragma once

#include <cstddef>

#include "runtime/disk.h"
#include "runtime/run_error.h"
#include "runtime/stream_console.h"
#include "runtime/text.h"

namespace platform {

enum class ToolStream { Results, Messages };  // standard output, standard error

// Writes the bytes whole. readerGone tells a reader that closed its end of a pipe from the other
// failures: a tool then ends quietly, with ClosedPipeStatus, as the programs of a pipeline do.
RunError WriteToolStream(ToolStream stream, const char* data, std::size_t length, bool& readerGone);
int ClosedPipeStatus();
bool IsTerminal(ToolStream stream);
// The character set of the terminal and of the arguments, from the locale taken at start.
Charset TerminalCharset();
// The folder that holds the running program file, without a trailing slash; empty when unknown.
Text ProgramFolder();
// True when both names lead to one existing file (the same device and file number), also through
// links; false when either is missing.
bool SameFile(const Text& one, const Text& other);
// An empty file without a name in the temporary folder, gone once it is closed or the process
// ends, for the platform's disk (the one the runtime start installs).
RunError CreateSpoolFile(FileId& file);

}  // namespace platform
