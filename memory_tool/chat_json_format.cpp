// The export is parsed by events: each message is taken as soon as it is complete and then
// dropped, so the size of the file does not multiply in memory. The input is read through an
// iterator that counts line feeds, so that a fault names its line.
#include "memory_tool/chat_json_format.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "memory_tool/chat_messages.h"

namespace {

using Json = nlohmann::json;

// The position in the input and a pointer to a line count that every copy shares, so the count
// goes on however the parser copies the iterator. The count must outlive the parse.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, Count* line) : at_(at), line_(line) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    // The count rises once the line feed itself is passed, so a line feed still belongs to the
    // line it ends.
    if (*at_++ == '\n') ++*line_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  Count* line_;
};

// Thrown from inside the parser's callback to stop the parse at once; ReadChatJson catches it and
// reports it with its line.
struct Fault {
  Count line;
  Text message;
};

// Takes a JSON integer or a string of digits, such as "1609452903"; a string with a sign, a blank
// or nothing in it gives no time.
std::optional<std::int64_t> Number(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!value.is_string()) return std::nullopt;
  const Text& digits = value.get_ref<const Text&>();
  // Eighteen digits at most stay below the limit of a 64-bit integer, so stoll cannot throw.
  if (digits.empty() || digits.find_first_not_of("0123456789") != Text::npos ||
      digits.size() > 18) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

// "2020-12-31T22:15:03", the messenger's local time.
std::optional<std::int64_t> IsoTime(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const Text& iso = value.get_ref<const Text&>();
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  // Exactly six conversions must succeed: a seventh means that something follows the seconds, as
  // in "2020-12-31T22:15:03Z", and the time is refused.
  if (std::sscanf(iso.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) != 6) {
    return std::nullopt;
  }
  // The example above gives day 18627, so 18627 * 86400 + 80103 = 1609452903. The local time is
  // counted as if it were UTC, which is enough for measuring the gap between messages.
  return DaysSinceEpoch(year, month, day) * 86400 + (hour * 60 + minute) * 60 + second;
}

// "date_unixtime" wins whenever it is present, even if it cannot be read. Without a time the
// message can still join an utterance but cannot show a pause.
std::optional<std::int64_t> MessageTime(const Json& message) {
  if (message.contains("date_unixtime")) return Number(message["date_unixtime"]);
  if (message.contains("date")) return IsoTime(message["date"]);
  return std::nullopt;
}

// The id comes before the name, since two senders may share a name. A null value is passed over,
// and a message with neither has the empty sender.
Text Sender(const Json& message) {
  for (const char* key : {"from_id", "from"}) {
    if (!message.contains(key)) continue;
    const Json& value = message[key];
    if (value.is_string()) return value.get<Text>();
    if (value.is_number()) return value.dump();
  }
  return {};
}

// A list such as ["see ", {"type": "link", "text": "page"}] gives "see page": the parts are joined
// with nothing between them, as they carry their own blanks.
Text MessageText(const Json& message, Count line) {
  if (!message.contains("text")) return {};
  const Json& text = message["text"];
  if (text.is_string()) return text.get<Text>();
  if (!text.is_array()) throw Fault{line, "a message's \"text\" is neither a string nor a list"};
  Text joined;
  for (const Json& part : text) {
    const bool entity = part.is_object() && part.contains("text") && part["text"].is_string();
    if (!part.is_string() && !entity) {
      throw Fault{line,
                  "a part of a message's \"text\" is neither a string nor an object with a "
                  "\"text\""};
    }
    joined += entity ? part["text"].get_ref<const Text&>() : part.get_ref<const Text&>();
  }
  return joined;
}

// The key's presence is enough; its value is not looked at.
bool HasMedia(const Json& message) {
  for (const char* key :
       {"media_type", "photo", "file", "sticker_emoji", "poll", "location_information"}) {
    if (message.contains(key)) return true;
  }
  return false;
}

// Follows the parser's events, picks out the objects of the "messages" list and hands their text
// to ChatMessages. Finish must be called after the parse to pass on the last utterance.
class ExportReader {
 public:
  ExportReader(std::int64_t gapSeconds, Utterances& out) : out_(out), messages_(gapSeconds, out) {}

  // Depth 0 is the export itself, 1 its members, 2 the messages.
  bool Event(int depth, Json::parse_event_t event, Json& parsed, Count line) {
    using Event = Json::parse_event_t;
    // The start of an array does not tell which member it belongs to, so the last key at this
    // depth is kept for it.
    if (depth == 1 && event == Event::key) lastKey_ = parsed.get<Text>();
    if (depth == 1 && event == Event::array_start) {
      inMessages_ = lastKey_ == "messages";
      found_ = found_ || inMessages_;
    }
    if (depth == 1 && event == Event::array_end) inMessages_ = false;
    // Returning true keeps the value. The inside of a message must be kept until its object ends,
    // since Take needs it whole.
    if (!inMessages_ || depth != 2) return true;
    if (event == Event::object_start) messageLine_ = line;
    if (event == Event::object_end) Take(parsed);
    if (event == Event::value && !parsed.is_object()) {
      throw Fault{line, "a message is not an object"};
    }
    // False at the end of a message makes the parser discard it, after Take has copied out what it
    // needs.
    return event != Event::object_end;
  }

  // A "messages" list with nothing in it passes; only an export without the list is a fault.
  void Finish(Count lastLine) {
    if (!found_) throw Fault{lastLine, "no \"messages\" list: not a chat export"};
    messages_.Finish();
  }

 private:
  void Take(const Json& message) {
    // An object without a "type" counts as a message. This test comes first, so the text of a
    // service message is never checked for its form.
    if (message.value("type", "message") != "message") {
      out_.Skip("service messages");
      return;
    }
    const Text text = MessageText(message, messageLine_);
    // Media with a caption has text and goes on as a message; only media with blank text is
    // skipped here.
    if (TrimBlanks(text).empty() && HasMedia(message))
      out_.Skip("media without text");
    else if (TrimBlanks(text).empty())
      out_.Skip("empty utterances");
    else
      messages_.Message(Sender(message), MessageTime(message), text, messageLine_);
  }

  Utterances& out_;
  ChatMessages messages_;
  Text lastKey_;
  bool inMessages_ = false;
  bool found_ = false;
  Count messageLine_ = 1;
};

// The line of the byte at a zero-based offset: one more than the line feeds before it. An offset
// past the end is cut to the size of the text.
Count LineAt(const Text& text, std::size_t bytes) {
  bytes = std::min(bytes, text.size());
  return 1 + static_cast<Count>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bytes), '\n'));
}

}  // namespace

bool JsonSupported() { return true; }

void ReadChatJson(const Text& utf8, std::int64_t gapSeconds, Utterances& out) {
  Count line = 1;
  ExportReader reader(gapSeconds, out);
  const char* begin = utf8.data();
  try {
    const Json top =
        Json::parse(CountingIterator(begin, &line), CountingIterator(begin + utf8.size(), &line),
                    [&](int depth, Json::parse_event_t event, Json& parsed) {
                      return reader.Event(depth, event, parsed, line);
                    });
    // A list or a bare value is valid JSON too, so the parse alone does not refuse it.
    if (!top.is_object()) throw Fault{1, "the export is not a JSON object"};
    reader.Finish(line);
  } catch (const Json::parse_error& error) {
    const Text what = error.what();
    const std::size_t reason = what.find(": ", what.find("parse error"));
    out.Fail(
        LineAt(utf8, error.byte > 0 ? error.byte - 1 : 0),
        "not valid JSON" + (reason == Text::npos ? Text() : " (" + what.substr(reason + 2) + ")"));
  } catch (const Json::exception& error) {
    out.Fail(line, Text("unexpected JSON content (") + error.what() + ")");
  } catch (const Fault& fault) {
    out.Fail(fault.line, fault.message);
  }
}
