// The DOS build has neither threads nor the memory for an index: it answers by the streamed passes.
#include "reply/engine_choice.h"
#include "reply/reference_reply.h"

ReplyEngine& StartReplyEngine() {
  static ReferenceReply engine;
  return engine;
}
