// What the command-line tools need from the platform beyond the chat program's services: their two
// output streams as they are, whether a person watches them, where the program file lies, whether
// two names lead to one file, an unnamed file of their own, and what editing the memory needs: the
// keyboard's answers, the user's editor, and a file replaced whole by renaming a new one over it.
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

// Standard input and output are both a terminal, so a person can answer and run an editor.
bool AtTerminal();
// One line typed on standard input, without its line end; false at the end of the input.
bool ReadAnswerLine(Text& line);
// A new empty file for text to edit in the temporary folder, readable by its owner only.
RunError CreateEditFile(Text& name, FileId& file);
// Runs the user's editor ($VISUAL, $EDITOR, sensible-editor, vi) on the file and waits for it;
// the file name is handed over as an argument of its own. status is the editor's exit status,
// or 128 + the signal that ended it; false when it could not be started.
bool RunEditor(const Text& file, int& status);
// A new empty file beside the named one, in its folder and with its permissions, for taking its
// place through ReplaceFile.
RunError CreateFileBeside(const Text& name, Text& newName, FileId& file);
// Renames the new file over the old name and puts the change of the folder on the medium.
RunError ReplaceFile(const Text& newName, const Text& name);
RunError RemoveFile(const Text& name);

}  // namespace platform
