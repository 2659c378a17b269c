// The one place to change when the chat program changes its engine.
#include "memory_tool/chat_engine.h"

#include "conversation/reference_reply.h"

ReplyEngine& ChatEngine() {
  static ReferenceReply engine;
  return engine;
}
