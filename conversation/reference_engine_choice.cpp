// The DOS build has neither threads nor the memory for an index: it answers by the streamed passes.
#include "conversation/engine_choice.h"
#include "conversation/reference_reply.h"

ReplyEngine& StartReplyEngine() {
  static ReferenceReply engine;
  return engine;
}
