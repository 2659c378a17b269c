// The import formats: what each reader makes of a small file, the runs, what it skips and where it
// refuses a file; then the choice of format by name and content.
#include "memory_tool/import_format.h"

#include <gtest/gtest.h>

#include "memory_tool/chat_json_format.h"

namespace {

struct Case {
  const char* name;
  ImportFormat format;
  Text input;
  Text lines;    // what the reader gives, "---" between runs
  Text skipped;  // "reason:count" joined by ", "
  // The line, from 1, where the reader must give up; 0 means the input must be read through.
  Count failLine = 0;
};

// The order of Skipped() shows in the result, so the expected counts have to stand in that same
// order.
Text Skips(const Utterances& out) {
  Text skips;
  for (const SkipCount& skip : out.Skipped()) {
    skips += (skips.empty() ? "" : ", ") + skip.reason + ":" + std::to_string(skip.count);
  }
  return skips;
}

void Check(const Case& c, std::optional<std::int64_t> gap = std::nullopt) {
  SCOPED_TRACE(c.name);
  Utterances out;
  ReadFormat(c.format, c.input, gap, out);
  // Zero stands for success on both sides, so an unexpected refusal shows here with its line and
  // message.
  EXPECT_EQ(out.Failed() ? out.FailLine() : 0, c.failLine) << out.FailMessage();
  // What a reader gathered before it failed is not compared, so the refusal cases leave lines and
  // skipped empty.
  if (c.failLine > 0) return;
  EXPECT_EQ(out.Lines(), c.lines);
  EXPECT_EQ(Skips(out), c.skipped);
}

const ImportFormat kSrt = ImportFormat::SubRip;
const ImportFormat kVtt = ImportFormat::WebVtt;

TEST(SubtitleFormat, CuesBecomeUtterancesAndLongPausesBreakRuns) {
  // The default gap must be exceeded, not just reached: the cue without text ends at 4 s and the
  // next starts at 14.001 s, which breaks the run, while the pause from 15 s to 25 s is exactly 10
  // s and keeps it. The line of a refusal differs by format: a bad SubRip timing below its cue
  // number is expected at the number's line, 1, but a bad WebVTT timing below a cue name at its
  // own line, 7.
  const Case cases[] = {
      {"markup, dashes, joined lines, BOM and CR LF", kSrt,
       "\xEF\xBB\xBF"
       "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>Hello</i> <font color=\"red\">there</font>\r\n"
       "- How are you?\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n{\\an8}\xE2\x80\x94 Fine.\r\n",
       "Hello there How are you?\nFine.\n", ""},
      {"a cue without text, then a gap of more than 10 s", kSrt,
       "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\n<i></i>\n\n"
       "3\n00:00:14,001 --> 00:00:15,000\nTwo\n\n\n4\n00:00:25,000 --> 00:00:26,000\nThree\n",
       "One\n---\nTwo\nThree\n", "cues without text:1"},
      {"no number, dotted milliseconds, no final line end", kSrt,
       "00:00:01.5 --> 00:00:02.000 X1:10\nПривет!", "Привет!\n", ""},
      {"text where a timing belongs", kSrt, "1\n00:00:01,000 --> 00:00:02,000\nOne\n\nstray\n", "",
       "", 5},
      {"a timing without hours", kSrt, "1\n00:01,000 --> 00:02,000\nOne\n", "", "", 1},
      {"header, note, style, names, voices and entities", kVtt,
       "WEBVTT - a film\nKind: captions\n\nSTYLE\n::cue { color: red }\n\nNOTE a note\nover "
       "lines\n\n"
       "first\n00:01.000 --> 00:02.000 align:start\n<v Anna>Tom &amp; Jerry &lt;3</v>\n\n"
       "01:00:03.000 --> 01:00:04.000\n<c.loud>Да</c>&nbsp;<00:00:03.500>нет\n",
       "Tom & Jerry <3\n---\nДа нет\n", ""},
      {"no WEBVTT line", kVtt, "00:01.000 --> 00:02.000\nHi\n", "", "", 1},
      {"a broken timing", kVtt,
       "WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n\nname\n00:03 --> 00:04\nYo\n", "", "", 7},
  };
  for (const Case& c : cases) Check(c);
}

TEST(SubtitleFormat, GapOptionMovesTheRunBreak) {
  // The first cue ends at 2 s and the second starts at 5 s, a pause of 3 s: a gap of 2 is exceeded
  // and breaks the run, a gap of 3 is only met and does not.
  const Text srt =
      "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:05,000 --> 00:00:06,000\nTwo\n";
  Check({"gap 2", kSrt, srt, "One\n---\nTwo\n", ""}, 2);
  Check({"gap 3", kSrt, srt, "One\nTwo\n", ""}, 3);
}

const ImportFormat kChat = ImportFormat::ChatText;

TEST(ChatTextFormat, MessagesOfOneSenderJoinAndNamesDatesAndSystemLinesStayOut) {
  const Case cases[] = {
      {"bracketed, with seconds; a message over lines; media and system lines", kChat,
       "[31.12.20, 22:15:03] Anna: Hi\n[31.12.20, 22:15:09] Anna: are you there?\nsecond line\n"
       "[31.12.20, 22:16:00] Bob: <Media omitted>\n[31.12.20, 22:16:30] Bob: Yes: here\n"
       "[31.12.20, 22:17:00] Bob added Carol\n"
       "[31.12.20, 22:17:30] Friends: \xE2\x80\x8E"
       "Bob added you\n"
       "[31.12.20, 22:18:00] Carol: Привет\n",
       "Hi are you there? second line\nYes: here\nПривет\n",
       "placeholders for media:1, system lines:2"},
      {"dash form; a pause of an hour keeps the run, of more than an hour breaks it", kChat,
       "31.12.20, 22:15 - Anna: Hi\n31.12.20, 23:15 - Bob: Hello\n01.01.21, 00:16 - Anna: Late\n"
       "01.01.21, 00:17 - Anna: \xE2\x80\x8Eimage omitted\n01.01.21, 00:18 - Bob: ok <This message "
       "was edited>\n",
       "Hi\nHello\n---\nLate\nok\n", "placeholders for media:1"},
      {"slash dates with the day first, told by a day above 12", kChat,
       "12/01/2021, 10:15 PM - Anna: one\n13/01/2021, 9:00 AM - Bob: two\n", "one\n---\ntwo\n", ""},
      {"slash dates with the month first: one day apart, so a break", kChat,
       "1/12/21, 11:59 PM - Anna: one\n1/13/21, 11:58\xE2\x80\xAFPM - Bob: two\n",
       "one\n---\ntwo\n", ""},
      {"undated first line", kChat, "\nHello\n[31.12.20, 22:15:03] Anna: Hi\n", "", "", 2},
      {"month 13", kChat, "31.12.20, 22:15 - Anna: Hi\n31.13.20, 22:16 - Bob: Hi\n", "", "", 2},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ChatJsonFormat, MessagesServiceMessagesMediaAndFaults) {
  if (!JsonSupported()) GTEST_SKIP() << "built without the JSON library";
  const ImportFormat json = ImportFormat::ChatJson;
  const Case cases[] = {
      {"text as string and as parts; service, media and senders", json,
       R"({"name": "x", "messages": [
  {"id": 1, "type": "message", "date_unixtime": "1000", "from": "A", "from_id": "user1",
   "text": "Hi"},
  {"id": 2, "type": "service", "action": "invite_members", "text": ""},
  {"id": 3, "type": "message", "date_unixtime": "1060", "from_id": "user1",
   "text": ["and ", {"type": "bold", "text": "more"}, "\nlines"]},
  {"id": 4, "type": "message", "date": "1970-01-01T00:18:00", "from_id": "user2",
   "photo": "a.jpg", "text": ""},
  {"id": 5, "type": "message", "date": "1970-01-01T00:18:20", "from_id": "user2", "text": "Ответ"},
  {"id": 6, "type": "message", "date_unixtime": 4701, "from_id": 7, "text": "Later"},
  {"id": 7, "type": "message", "date_unixtime": 4702, "from_id": 7, "text": " "}
]})",
       "Hi and more lines\nОтвет\n---\nLater\n",
       "service messages:1, media without text:1, empty utterances:1"},
      {"a syntax error names its line", json,
       "{\"messages\": [\n {\"text\": \"a\"},\n {\"text\": \"b\"\n]}", "", "", 4},
      {"a text of the wrong kind names its message's line", json,
       "{\"messages\": [\n {\"text\": \"a\"},\n {\"text\": 5}\n]}", "", "", 3},
      {"no messages", json, "{\"chats\": []}", "", "", 1},
      {"not an object", json, "[1, 2]", "", "", 1},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TableFormat, RowsBecomeRunsOfPromptAndAnswer) {
  const ImportFormat csv = ImportFormat::Csv;
  const ImportFormat tsv = ImportFormat::Tsv;
  const Case cases[] = {
      {"header, quoting with commas, quotes and line ends, an empty cell", csv,
       "\xEF\xBB\xBFQuestion,Answer\r\n\"Hi, you\",\"Well\r\n\"\"hello\"\"\"\r\nКак "
       "дела?,Хорошо\r\n\r\n,lonely\r\nlast,row",
       "Hi, you\nWell \"hello\"\n---\nКак дела?\nХорошо\n---\nlast\nrow\n",
       "header row:1, empty rows:1, rows with an empty cell:1"},
      {"a first row that is dialogue stays; a cell '---' would be a break", csv,
       "Hello,Hi\n---,x\n", "Hello\nHi\n---\nx\n", "lines '---':1"},
      {"semicolons, as spreadsheets in many languages write", csv,
       "Вопрос;Ответ\n\"Да; нет\";\"1,5\"\nКак дела?;Хорошо, спасибо\n",
       "Да; нет\n1,5\n---\nКак дела?\nХорошо, спасибо\n", "header row:1"},
      {"three cells", csv, "a,b\n\"x\ny\",b,c\n", "", "", 2},
      {"a quote left open names the line it opened on", csv, "a,b\nc,\"d\n\ne\n", "", "", 2},
      {"text after a closing quote", csv, "\"a\"b,c\n", "", "", 1},
      {"tab separated with a header", tsv, "prompt\tanswer\nHi\tHello\n\"q\"\ta,b\n",
       "Hi\nHello\n---\n\"q\"\na,b\n", "header row:1"},
      {"one cell", tsv, "Hi\tHello\nalone\n", "", "", 2},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ImportFormat, ChosenByExtensionThenByContent) {
  const Text chat =
      "[31.12.20, 22:15:03] Anna: Hi\n[31.12.20, 22:15:09] Bob: Hello\nmore\n"
      "[31.12.20, 22:15:10] Anna: 5 apples\n";
  const Text plainWithDates = "[31.12.20, 22:15:03] Anna: Hi\n2 apples\n3 pears\nHello\n";
  // The extension wins over any content for film.SRT, and a .txt file that opens with WEBVTT stays
  // plain text. In numbered.txt two dated lines of four pass the half rule, 4 >= 4, so only the
  // nine tenths rule can turn it down: with "1. one" and "2. two" counted as possible dates, 20
  // stands against 36.
  const struct {
    const char* file;
    Text head;
    ImportFormat format;
  } cases[] = {
      {"film.SRT", "anything", ImportFormat::SubRip},
      {"film.vtt", "", ImportFormat::WebVtt},
      {"dir.v1/table.tsv", "", ImportFormat::Tsv},
      {"chat.txt", chat, ImportFormat::ChatText},
      {"plain.txt", plainWithDates, ImportFormat::PlainText},
      {"plain.txt", "WEBVTT\n", ImportFormat::PlainText},
      {"dir.srt/noext",
       "\xEF\xBB\xBF"
       "1\n00:00:01,000 --> 00:00:02,000\n",
       ImportFormat::SubRip},
      {"noext", "WEBVTT\n", ImportFormat::WebVtt},
      {"export", "  {\"messages\": []}", ImportFormat::ChatJson},
      {"lines.log", "Hello\nHi\n", ImportFormat::PlainText},
      {"braces", "{Hello}\n{Hi}\n", ImportFormat::PlainText},
      {"numbered.txt",
       "[31.12.20, 22:15:03] Anna: Hi\n[31.12.20, 22:15:09] Bob: Hello\n1. one\n2. two\n",
       ImportFormat::PlainText},
  };
  for (const auto& c : cases) {
    const Detection detection = DetectFormat(c.file, c.head);
    EXPECT_EQ(detection.format, c.format) << c.file << ": " << c.head;
  }
  EXPECT_EQ(DetectFormat("chat.txt", chat).why,
            "3 of its first 4 lines are dated messages; "
            "--format text reads it as plain text");
  // One dated line of four is too few for an export, but as it comes first the reason must still
  // point to the other reading.
  EXPECT_NE(DetectFormat("plain.txt", plainWithDates).why.find("--format chat"), Text::npos);
}

TEST(ImportFormat, NamesOfTheOption) {
  EXPECT_EQ(FormatNamed("chat"), ImportFormat::ChatText);
  // Option names match by exact case, unlike file extensions, which are lowered before the
  // comparison.
  EXPECT_EQ(FormatNamed("SRT"), std::nullopt);
  EXPECT_EQ(FormatNames(), "auto, text, srt, vtt, chat, json, csv, tsv");
}

}  // namespace
