// One conversation, from start-up to the farewell: the program's own logic and its shared state.
// It talks to the user, the files and the clock only through the run-time services.
#pragma once

#include "reply/reply_engine.h"
#include "runtime/channels.h"
#include "runtime/text.h"

class Conversation {
 public:
  explicit Conversation(ReplyEngine& engine) : engine_(engine) {}
  // Never returns: the program ends through the farewell, the break key or an error stop.
  [[noreturn]] void Run();

 private:
  void StartUp();
  void TakeUserName();
  void ListenUser();
  void ThinkReply();
  void SayReply();
  [[noreturn]] void Farewell();

  ReplyEngine& engine_;
  Text userName;
  Text promptText;
  Text userLine;
  Text normInput;
  Text replyLine;
  Text lastReplyNorm;
  Text priorReplyNorm;
  Channel logChannel = 0;
};
