// Usage and version texts in the usual GNU form.
#include "conversation/program_info.h"

#include "runtime/console.h"

// The extern declarations in the header give these constants external linkage, which the start-up
// banner in startup.cpp needs.
const char kBuildNumber[] = "97";
const char kBuildDate[] = "09.03.03";

namespace {

void ShowUsage() {
  ShowLine("Usage: mellork [NAME]");
  ShowLine("Talk with Mellork, a chat partner that answers every line from its memory of");
  ShowLine("earlier conversations and learns everything said to it.");
  ShowLine("");
  ShowLine("The memory is CHATDATA.TXT and the transcript chat.log, both in the current");
  ShowLine("folder. NAME is the user's name; without it, the name is asked for.");
  // These words must agree with IsFarewellWord in dialogue.cpp.
  ShowLine("Type BYE, QUIT, EXIT or END to finish the conversation.");
  ShowLine("");
  ShowLine("      --help     display this help and exit");
  ShowLine("      --version  output version information and exit");
}

void ShowVersion() {
  // Text comes first because + cannot join two plain character arrays.
  ShowLine(Text("mellork (Mellork) build ") + kBuildNumber);
  ShowLine(Text("Compiled on ") + kBuildDate + ".");
}

}  // namespace

// The whole argument text must match: "--help me" gives false. On true, Run ends the program
// before StartUp adds to the memory.
bool ShowProgramInfo(const Text& arguments) {
  if (arguments == "--help")
    ShowUsage();
  else if (arguments == "--version")
    ShowVersion();
  else
    return false;
  return true;
}
