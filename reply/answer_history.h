// The two last answers that weigh the next choice, moved along after every answer. The dialogue
// loop and the toolkit's replay both keep them through here, so they weigh alike.
#pragma once

#include "runtime/text.h"

// The answer before becomes the normalised last answer (normalised once more), the last answer
// the normalised reply.
void MoveAnswersAlong(const Text& replyLine, Text& lastReplyNorm, Text& priorReplyNorm);
