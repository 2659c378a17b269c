// The command line of one command: flags, options with a value ("--name VALUE" or "--name=VALUE")
// and operands; "--" ends the options. An option the command does not know is a usage error.
#pragma once

#include "runtime/text.h"

using ToolArguments = List<Text>;

// True when "--help" stands among the options, before any "--".
bool AsksForHelp(const ToolArguments& arguments);

class ToolOptions {
 public:
  ToolOptions(const ToolArguments& arguments, const List<Text>& flags, const List<Text>& valued);

  bool Has(const Text& flag) const;
  // The value of the option's last use, or the fallback.
  Text Value(const Text& option, const Text& fallback) const;
  const List<Text>& Operands() const { return operands_; }
  // Fails with a usage error unless the number of operands lies within the bounds.
  void ExpectOperands(std::size_t least, std::size_t most) const;

 private:
  List<Text> flagsGiven_;
  List<std::pair<Text, Text>> valuesGiven_;
  List<Text> operands_;
};
