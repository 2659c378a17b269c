// The reply engine of this build, made and started once: main hands it to the conversation. Each
// build links one of the engine_choice files, picked by CMake.
#pragma once

#include "reply/reply_engine.h"

ReplyEngine& StartReplyEngine();
