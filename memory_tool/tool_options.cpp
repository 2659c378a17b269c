// Option parsing in the GNU manner, small enough for the six commands.
#include "memory_tool/tool_options.h"

#include <algorithm>

#include "memory_tool/tool_exit.h"

namespace {

bool Contains(const List<Text>& names, const Text& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The scan does not know which options take values, so a "--help" standing where another option's
// value belongs counts as well.
bool AsksForHelp(const ToolArguments& arguments) {
  for (const Text& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help") return true;
  }
  return false;
}

ToolOptions::ToolOptions(const ToolArguments& arguments, const List<Text>& flags,
                         const List<Text>& valued) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Text& argument = arguments[i];
    // A lone "-" and an empty argument are operands too; the size test also keeps the look at the
    // first byte within the text.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands_.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else {
      const std::size_t equals = argument.find('=');
      // Without "=" the position is npos, and substr then takes the whole argument as the name.
      const Text name = argument.substr(0, equals);
      // A flag written with "=" fails this test and, unless it is also a valued option, ends as
      // unknown.
      if (Contains(flags, name) && equals == Text::npos) {
        flagsGiven_.push_back(name);
      } else if (Contains(valued, name)) {
        if (equals == Text::npos && i + 1 == arguments.size())
          FailUsage("option '" + name + "' needs a value");
        // The next argument is taken whatever it looks like, even "--", and the increment keeps
        // the loop from reading it again; "--name=" gives an empty value.
        valuesGiven_.emplace_back(
            name, equals == Text::npos ? arguments[++i] : argument.substr(equals + 1));
      } else {
        FailUsage("unknown option '" + argument + "'");
      }
    }
  }
}

bool ToolOptions::Has(const Text& flag) const { return Contains(flagsGiven_, flag); }

Text ToolOptions::Value(const Text& option, const Text& fallback) const {
  Text value = fallback;
  for (const auto& given : valuesGiven_) {
    if (given.first == option) value = given.second;
  }
  return value;
}

void ToolOptions::ExpectOperands(std::size_t least, std::size_t most) const {
  if (operands_.size() < least) FailUsage("missing operand");
  // With most at 1 and three operands, the message names the second, the first one too many.
  if (operands_.size() > most) FailUsage("extra operand '" + operands_[most] + "'");
}
