// What the command-line tools need from the platform beyond the chat program's services: their two
// output streams as they are, whether a person watches them, and where the program file lies.
// Implemented by the platform folders that build the tools; used by runtime/tool_output.cpp.
#pragma once

#include <cstddef>

#include "runtime/run_error.h"
#include "runtime/stream_console.h"
#include "runtime/text.h"

namespace platform {

enum class ToolStream { Results, Messages };  // standard output, standard error

RunError WriteToolStream(ToolStream stream, const char* data, std::size_t length);
bool IsTerminal(ToolStream stream);
// The character set of the terminal and of the arguments, from the locale taken at start.
Charset TerminalCharset();
// The folder that holds the running program file, without a trailing slash; empty when unknown.
Text ProgramFolder();

}  // namespace platform
