// The transcript chat.log: its opening for the whole run and the forms of its lines.
#pragma once

#include "runtime/channels.h"
#include "runtime/text.h"

// Takes a free channel and opens the transcript on it for appending.
Channel OpenTranscript();
void WriteTranscriptHeader(Channel logChannel, const Text& userName);
void WriteTranscriptLine(Channel logChannel, const Text& speaker, const Text& line);
// The closing line with the end time, then an empty line.
void WriteTranscriptClosing(Channel logChannel);
