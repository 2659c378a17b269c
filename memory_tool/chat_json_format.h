// A desktop messenger's JSON export: an object whose "messages" list holds objects with "type",
// "from" and "from_id", "date" or "date_unixtime", and "text", a string or a list of strings and
// objects with a "text". The rules of the plain-text export apply; service messages are skipped.
#pragma once

#include <cstdint>

#include "memory_tool/utterances.h"

// False when the toolkit was built without a JSON library.
bool JsonSupported();
void ReadChatJson(const Text& utf8, std::int64_t gapSeconds, Utterances& out);
