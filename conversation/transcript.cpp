// The transcript's header and closing lines carry the date and time of the moment they are written.
#include "conversation/transcript.h"

#include "runtime/clock.h"

namespace {
Text Stamp() { return "---" + DateText() + " " + TimeText(); }
}  // namespace

Channel OpenTranscript() {
  const Channel logChannel = FreeChannel();
  OpenForAppending("chat.log", logChannel);
  return logChannel;
}

void WriteTranscriptHeader(Channel logChannel, const Text& userName) {
  WriteChannelLine(logChannel, Stamp() + " " + userName);
}

void WriteTranscriptLine(Channel logChannel, const Text& speaker, const Text& line) {
  WriteChannelLine(logChannel, speaker + line);
}

void WriteTranscriptClosing(Channel logChannel) {
  WriteChannelLine(logChannel, Stamp());
  WriteChannelLine(logChannel, "");
}
