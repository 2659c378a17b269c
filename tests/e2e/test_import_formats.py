"""Import of subtitles, messenger exports and tables: each fixture in import_formats/ against the
memory it must give, the faults of each format, the character sets, --dry-run, --gap and
export --format tsv."""
import unittest

from harness import SOURCE, crlf
from harness.tool import ToolFolder, ToolTest

FIXTURES = SOURCE / "tests" / "e2e" / "import_formats"
OLD = crlf("---", "old")
NO_JSON = "built without JSON support"  # the JSON library is optional; the test command installs it


def fixture(name):
    return (FIXTURES / name).read_bytes()


def expected_memory(name):
    """The fixture's .memory file holds the lines in UTF-8, the memory in code page 866."""
    return crlf(*(FIXTURES / (name + ".memory")).read_text(encoding="utf-8").splitlines())


class FixtureTest(ToolTest):
    def test_each_fixture_gives_its_memory_byte_for_byte(self):
        cases = [
            ("film.srt", [], "film.srt: SubRip subtitles, 2 runs, 6 lines; "
                             "skipped cues without text: 1"),
            ("ru.vtt", [], "ru.vtt: WebVTT subtitles, 2 runs, 5 lines; "
                           "skipped cues without text: 1"),
            ("chat.txt", [], "chat.txt: a messenger's text export, 2 runs, 8 lines (12 of its "
                             "first 14 lines are dated messages; --format text reads it as plain "
                             "text); "
                             "skipped placeholders for media: 2, system lines: 1"),
            ("chat-us.txt", [], "2 runs, 5 lines"),
            ("result.json", [], "result.json: a messenger's JSON export, 2 runs, 4 lines; "
                                "skipped service messages: 1, media without text: 1"),
            ("qa.csv", [], "qa.csv: a CSV table, 6 runs, 12 lines; skipped header row: 1, "
                           "rows with an empty cell: 1, empty rows: 1"),
            ("qa.tsv", [], "qa.tsv: a TSV table, 4 runs, 8 lines; skipped header row: 1"),
            ("ru-1251.srt", ["--encoding", "windows-1251"],
             "ru-1251.srt: SubRip subtitles, 1 run, 2 lines"),
        ]
        for name, options, report in cases:
            with self.subTest(name):
                folder = ToolFolder()
                self.addCleanup(folder.close)
                folder.write(name, fixture(name))
                status, out, errors = folder.tool("import", *options, name)
                if NO_JSON in errors:
                    self.skipTest(NO_JSON)
                self.assertEqual(status, 0, errors)
                self.assertEqual(folder.read("CHATDATA.TXT"), expected_memory(name))
                self.assertIn(report, out)

    def test_the_format_can_be_named_and_the_gap_set(self):
        self.folder.write("chat.txt", fixture("chat.txt"))
        self.folder.write("film.srt", fixture("film.srt"))
        self.folder.write("subtitles", fixture("film.srt"))
        status, out, _ = self.folder.tool("import", "--format", "text", "chat.txt")
        self.assertEqual(status, 0)
        self.assertIn("chat.txt: plain text, 14 lines", out)
        self.assertIn(b"\r\n[31.12.20, 22:15:03] Anna: Hi! Are you coming tonight?\r\n",
                      self.memory())
        self.folder.write("CHATDATA.TXT", b"")
        self.folder.write("wide.txt", fixture("chat.txt").decode().encode("utf-16"))
        status, out, _ = self.folder.tool("import", "--encoding", "utf-16", "wide.txt")
        self.assertIn("wide.txt: a messenger's text export", out)
        self.assertEqual(self.memory(), expected_memory("chat.txt"))
        self.folder.write("CHATDATA.TXT", b"")
        self.folder.tool("import", "--gap", "30", "film.srt", "subtitles")
        one_run = expected_memory("film.srt").replace(b"---\r\n", b"")
        self.assertEqual(self.memory(), b"---\r\n" + one_run + b"---\r\n" + one_run)

    def test_plain_text_longer_than_what_the_choice_of_format_reads_comes_whole(self):
        lines = ["line %d of a plain dialogue, привет" % n for n in range(3000)]
        self.folder.write("long.txt", "\n".join(lines).encode())
        status, out, _ = self.folder.tool("import", "long.txt")
        self.assertEqual(status, 0)
        self.assertIn("long.txt: plain text, 3000 lines", out)
        self.assertEqual(self.memory(), crlf("---", *lines))

    def test_dry_run_shows_the_lines_and_the_report_and_writes_nothing(self):
        self.folder.write("CHATDATA.TXT", OLD)
        self.folder.write("qa.tsv", fixture("qa.tsv"))
        status, out, errors = self.folder.tool("import", "--dry-run", "qa.tsv")
        self.assertEqual(status, 0)
        self.assertEqual(out, (FIXTURES / "qa.tsv.memory").read_text(encoding="utf-8"))
        self.assertIn("qa.tsv: a TSV table, 4 runs, 8 lines", errors)
        self.assertIn("would import 8 lines from 1 file into CHATDATA.TXT", errors)
        self.assertEqual(self.memory(), OLD)


class FaultTest(ToolTest):
    def assertRefused(self, files, options, message):
        result = self.folder.tool("import", *options, *files)
        if NO_JSON in result[2]:
            self.skipTest(NO_JSON)
        self.assertFails(result, message, "nothing imported")
        self.assertEqual(self.memory(), OLD)

    def test_a_malformed_file_of_each_format_is_refused_at_its_line_and_nothing_is_written(self):
        srt = b"1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 %s 00:00:04,000\n%s\n"
        cases = [
            ("bad.srt", [], srt % (b"->", b"Two"),
             "bad.srt:5: expected a cue's number or its timing"),
            ("bad.vtt", [],
             b"WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n\n00:03.000 -- 00:04.000\nYo\n",
             "bad.vtt:6: expected a cue timing"),
            ("bad.txt", ["--format", "chat"], b"Hello\n[31.12.20, 22:15:03] Anna: Hi\n",
             "bad.txt:1: expected a message line"),
            ("month.txt", [], b"31.12.20, 22:15 - Anna: Hi\n32.12.20, 22:16 - Bob: Hi\n",
             "month.txt:2: the date or the time is out of range"),
            ("bad.json", [], b'{"messages": [\n  {"text": "a"},\n  {"text": "b",}\n]}\n',
             "bad.json:3: not valid JSON"),
            ("bad.csv", [], b'q,a\r\nHi,"Hello\r\nthere\r\n',
             "bad.csv:2: a quoted cell is not closed"),
            ("bad.tsv", [], b"q\ta\nHi\tHello\tagain\n", "bad.tsv:2: a row of 3 cells"),
            ("unmappable.srt", [], srt % (b"-->", "<i>中</i>".encode()),
             "unmappable.srt:7: character U+4E2D"),
        ]
        for name, options, content, message in cases:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", OLD)
                self.folder.write("good.txt", b"fine\n")
                self.folder.write(name, content)
                # A named format holds for every file, so a good text goes only with auto.
                self.assertRefused([name] if options else ["good.txt", name], options, message)

    def test_a_file_not_in_utf8_is_refused_with_the_likely_character_sets(self):
        russian = "Привет, как дела?\nХорошо, спасибо.\n"
        cases = [
            ("ru-1251.srt", [], fixture("ru-1251.srt"),
             "ru-1251.srt:3:1: invalid UTF-8; it may be windows-1251"),
            ("koi8.txt", [], ("hello\n" + russian).encode("koi8-r"),
             "koi8.txt:2:1: invalid UTF-8; it may be koi8-r"),
            ("undefined.csv", ["--encoding", "cp1251"], b"a,b\nc,\x98\n",
             "undefined.csv:2: a byte that cp1251 does not define"),
        ]
        for name, options, content, message in cases:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", OLD)
                self.folder.write(name, content)
                self.assertRefused([name], options, message)
        self.folder.tool("import", "--encoding", "koi8-r", "koi8.txt")
        self.assertEqual(self.memory(), OLD + crlf("---", "hello", *russian.splitlines()))

    def test_wrong_options_are_usage_errors(self):
        self.folder.write("a.srt", b"")
        for options, message in [
            (["--format", "doc"],
             "unknown format 'doc' (auto, text, srt, vtt, chat, json, csv, tsv)"),
            (["--gap", "ten"], "--gap takes a number of seconds, not 'ten'"),
            (["--encoding", "no-such-set"], "unknown encoding 'no-such-set'"),
        ]:
            with self.subTest(options[0]):
                self.assertFails(self.folder.tool("import", *options, "a.srt"), message)


class ExportTsvTest(ToolTest):
    def test_export_gives_every_candidate_answer_after_its_line_before(self):
        memory = crlf("first", "---", "Hi", "Hello", "How\tare you?", "", "x", "y", "---", "z")
        self.folder.write("CHATDATA.TXT", memory)
        status, out, errors = self.folder.tool("export", "--format", "tsv")
        self.assertEqual(status, 0)
        self.assertEqual(out, "prompt\tanswer\nHi\tHello\nHello\tHow are you?\nx\ty\n")
        self.assertIn("1 pair(s) held tabs", errors)

    def test_a_table_comes_back_through_export_and_import(self):
        self.folder.write("qa.csv", fixture("qa.csv"))
        self.folder.tool("import", "qa.csv")
        status, table, _ = self.folder.tool("export", "--format", "tsv")
        self.assertEqual(status, 0)
        self.folder.write("back.tsv", table.encode())
        self.folder.write("CHATDATA.TXT", b"")
        self.folder.tool("import", "back.tsv")
        self.assertEqual(self.memory(), expected_memory("qa.csv"))


if __name__ == "__main__":
    unittest.main()
