// The chat program: start the run-time services, then hold one conversation. The conversation ends
// the process itself, through the farewell, the break key or an error stop.
#include "conversation/conversation.h"
#include "reply/engine_choice.h"
#include "runtime/runtime_start.h"

int main(int argc, char** argv) {
  StartRuntime(argc, argv);
  Conversation conversation(StartReplyEngine());
  conversation.Run();
}
