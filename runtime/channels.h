// Numbered channels on text files: opening for reading or appending, line reads and line writes.
// Every failure ends the program through the error stop; nothing is returned to the caller.
#pragma once

#include "runtime/run_error.h"
#include "runtime/text.h"

using Channel = int;

constexpr Channel kMaxChannel = 255;

// The smallest number that no open channel uses; it reserves nothing.
Channel FreeChannel();
void OpenForReading(const Text& name, Channel channel);
// Opens the file as OpenForReading does, with its shared lock, but reads nothing through it: the
// channel only keeps the file as it is while other channels read it, without a read buffer.
void HoldForReading(const Text& name, Channel channel);
// Opens at the append position; a missing file is created empty.
void OpenForAppending(const Text& name, Channel channel);
bool AtEndOfFile(Channel channel);
Text ReadChannelLine(Channel channel);
// Writes the text and CR LF as one whole line, on the medium before it returns.
void WriteChannelLine(Channel channel, const Text& text);
// A channel that is not open is ignored.
void CloseChannel(Channel channel);

// Closes every open channel, also after a failure; returns the first failure met.
RunError CloseAllChannels();
