// The toolkit built without the JSON library: the format is known but cannot be read; import
// says so before it would read a file.
#include "memory_tool/chat_json_format.h"

bool JsonSupported() { return false; }

void ReadChatJson(const Text&, std::int64_t, Utterances& out) {
  out.Fail(1, "this mellork-memory was built without JSON support");
}
