// One conversation, from start-up to the farewell: the program's own logic and its shared state.
// It talks to the user, the files and the clock only through the run-time services.
#pragma once

#include "reply/exchange.h"
#include "runtime/channels.h"
#include "runtime/text.h"

class Conversation {
 public:
  explicit Conversation(ReplyEngine& engine) : exchange_(engine) {}
  // Never returns: the program ends through the farewell, the break key or an error stop.
  [[noreturn]] void Run();

 private:
  void StartUp();
  void TakeUserName();
  void ListenUser();
  void ThinkReply();
  void SayReply();
  [[noreturn]] void Farewell();

  Exchange exchange_;
  Text userName;
  Text promptText;
  Text userLine;
  Text replyLine;
  Channel logChannel = 0;
};

// A line that comes some other way (the toolkit's explain) as the keyboard read would give it: its
// NUL bytes dropped, its first 255 bytes, end marks made blanks.
Text AsTypedLine(const Text& text);
