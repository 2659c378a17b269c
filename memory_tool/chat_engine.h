// The reply engine that the chat program answers with, for the commands that must give the same
// answers: explain and replay.
#pragma once

#include "conversation/reply_engine.h"

ReplyEngine& ChatEngine();
