// The command-line tail service over the arguments the platform handed over.
#include "runtime/command_tail.h"

#include "runtime/text_ops.h"

namespace {
Text commandArguments;
}

void SetCommandArguments(const Text& arguments) { commandArguments = arguments; }
const Text& CommandArguments() { return commandArguments; }
Text CommandTail() { return UpcaseLatin(TrimLeft(commandArguments)); }
