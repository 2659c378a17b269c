"""mellork-memory end to end: every command on small fixtures, its errors, and how it meets the chat program."""
import unittest

from harness import crlf
from harness.fixtures import EXAMPLE, STARTER
from harness.tool import TOOL, ToolFolder, ToolTest


class InitTest(ToolTest):
    def test_init_copies_the_starter_memory_once_and_never_over_a_memory(self):
        self.assertEqual(self.folder.tool("init")[0], 0)
        self.assertEqual(self.memory(), STARTER)
        self.folder.write("CHATDATA.TXT", crlf("---", "hi", "mine", "ok"))
        status, _, errors = self.folder.tool("init")
        self.assertEqual(status, 1)
        self.assertIn("CHATDATA.TXT is here already, with 1 candidate answer;", errors)
        self.assertEqual(self.memory(), crlf("---", "hi", "mine", "ok"))

    def test_the_chat_program_answers_at_once_after_init(self):
        self.folder.tool("init")
        run = self.folder.run(crlf("Guest", "How are you?", "bye"))
        self.assertEqual(run.status, 0)
        answer = run.output.split(b"Guest> How are you?\r\n")[1].split(b"\r\n")[0]
        self.assertTrue(answer.startswith(b"Mellork> ") and len(answer) > len(b"Mellork> "), answer)

    def test_init_refuses_a_folder_named_like_the_memory(self):
        (self.folder.path / "CHATDATA.TXT").mkdir()
        self.assertFails(self.folder.tool("init"), "CHATDATA.TXT: not a regular file")


class ImportTest(ToolTest):
    def test_every_kind_of_line_end_becomes_cr_lf_and_utf8_becomes_code_page_866(self):
        cases = [
            ("LF", b"one\ntwo\n"), ("CR LF", b"one\r\ntwo\r\n"), ("CR", b"one\rtwo\r"),
            ("mixed, no end on the last line", b"one\r\ntwo"), ("byte order mark", b"\xef\xbb\xbfone\ntwo\n"),
        ]
        for name, text in cases:
            with self.subTest(name):
                folder = ToolFolder()
                self.addCleanup(folder.close)
                folder.write("in.txt", text)
                self.assertEqual(folder.tool("import", "in.txt")[0], 0)
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf("---", "one", "two"))
        self.folder.write("ru.txt", "Привет, ёлка!\n\tЁж - нет\n".encode())
        self.folder.tool("import", "ru.txt")
        self.assertEqual(self.memory(), crlf("---", "Привет, ёлка!", "\tЁж - нет"))

    def test_a_break_goes_before_each_file_unless_no_break_is_given(self):
        self.folder.write("a.txt", b"a1\na2\n")
        self.folder.write("b.txt", b"\nb1\n")
        self.folder.tool("import", "a.txt", "b.txt")
        self.assertEqual(self.memory(), crlf("---", "a1", "a2", "---", "", "b1"))
        self.folder.tool("import", "--no-break", "a.txt")
        self.assertEqual(self.memory(), crlf("---", "a1", "a2", "---", "", "b1", "a1", "a2"))

    def test_appending_follows_the_end_mark_rule_and_leaves_every_old_line_as_it_reads(self):
        self.folder.write("in.txt", b"new\n")
        new = crlf("---", "new")
        for name, before, after in [
            ("empty memory", b"", new),
            ("end mark", crlf("---", "old") + b"\x1a", crlf("---", "old") + new),
            ("end mark with old bytes after it", crlf("X") + b"\x1aABCDEFGHIJKLMNOP",
             crlf("X") + new),
            ("end mark after a line without its end", b"X\x1a", crlf("X") + new),
            ("no line end", b"---\r\nold", crlf("---", "old") + new),
            # After a LF a CR is a byte of the line; a NUL, which reading drops, lets CR end it.
            ("bare LF at the end", b"old\n", b"old\n\0\r\n" + new),
            ("CR LF after a bare LF, still inside the line", b"a\n\r\n", b"a\n\r\n\0\r\n" + new),
            ("CR after a bare LF", b"old\n\r", b"old\n\r\r\n" + new),
            # A lone NUL reads as an empty last line, which the chat program ends as any other.
            ("NUL after the last line end", crlf("old") + b"\0", crlf("old") + b"\0\r\n" + new),
            ("lone CR line end", b"old\r", b"old\r" + new),
        ]:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", before)
                self.assertEqual(self.folder.tool("import", "in.txt")[0], 0)
                self.assertEqual(self.memory(), after)

    def test_code_page_866_files_pass_byte_for_byte_and_lose_a_final_end_mark(self):
        self.folder.write("dos.txt", "Как дела?\r\nХорошо\r\n".encode("cp866") + b"\x1a")
        self.assertEqual(self.folder.tool("import", "--encoding", "cp866", "dos.txt")[0], 0)
        self.assertEqual(self.memory(), crlf("---", "Как дела?", "Хорошо"))

    def test_a_character_the_memory_cannot_hold_fails_the_whole_import_at_its_place(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "old"))
        self.folder.write("good.txt", b"fine\n")
        cases = [
            ("no code page 866 form", b"ok\nab\xe4\xb8\xadc\n", "bad.txt:2:3: character U+4E2D has no code page 866 form"),
            ("broken UTF-8", b"ab\xffc\n", "bad.txt:1:3: invalid UTF-8"),
            ("NUL", b"x\x00y\n", "bad.txt:1:2: NUL"),
            ("end mark inside", b"x\x1ay\n", "bad.txt:1:2: the end mark 0x1A"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                self.folder.write("bad.txt", text)
                self.assertFails(self.folder.tool("import", "good.txt", "bad.txt"), message, "nothing imported")
                self.assertEqual(self.memory(), crlf("---", "old"))
        self.folder.write("bad.txt", b"a\xe4\xb8\xadb\xffc\x00d\n")
        self.assertEqual(self.folder.tool("import", "--replace", "bad.txt")[0], 0)
        self.assertEqual(self.memory(), crlf("---", "old", "---", "a?b?c?d"))

    def test_every_refused_character_is_told_the_first_20_with_their_places(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "old"))
        self.folder.write("a.txt", "ok\nx中y中\n".encode())
        self.folder.write("b.txt", ("中" * 25 + "\n").encode())
        status, _, errors = self.folder.tool("import", "a.txt", "b.txt")
        self.assertEqual(status, 2)
        places = [line.split(": ")[1] for line in errors.splitlines() if "U+4E2D" in line]
        self.assertEqual(places, ["a.txt:2:2", "a.txt:2:4"] + ["b.txt:1:%d" % n
                                                               for n in range(1, 19)])
        self.assertIn("and 7 more", errors)
        self.assertIn("27 characters refused (--replace writes '?' for each); nothing imported",
                      errors)
        self.assertEqual(self.memory(), crlf("---", "old"))

    def test_typographic_characters_take_their_plain_forms_unless_strict(self):
        cases = [
            ("apostrophes", "don’t ‘a’ ‚b‛ ʼc´", "don't 'a' 'b' 'c'", 7, 0),
            ("double quotes and guillemets", "“a” „b‟ «c» ‹d›", "\"a\" \"b\" \"c\" 'd'", 8, 0),
            ("dashes and minus", "a – b — c ‒ d ‐ e − f", "a - b - c - d - e - f", 5, 0),
            ("ellipsis and bullet", "• wait…", "* wait...", 2, 0),
            ("spaces", "a\u00a0b\u202fc\u2009d\u3000e", "a b c d e", 4, 0),
            ("pictographs and invisible marks", "hi 😀👍🏽 ok\u200e\u200f\u200b ☺\ufe0f!", "hi  ok !",
             0, 8),
        ]
        for name, text, stored, typographic, dropped in cases:
            with self.subTest(name):
                folder = ToolFolder()
                self.addCleanup(folder.close)
                folder.write("in.txt", (text + "\n").encode())
                status, report, errors = folder.tool("import", "--no-break", "in.txt")
                self.assertEqual(status, 0, errors)
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf(stored))
                told = ("%d typographic character" % typographic in report,
                        "%d pictograph" % dropped in report)
                self.assertEqual(told, (typographic > 0, dropped > 0), report)
                self.assertFails(folder.tool("import", "--strict", "in.txt"), "refused by --strict",
                                 "nothing imported")
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf(stored))
        self.folder.write("in.txt", "“Да”—…\n".encode())
        self.assertFails(self.folder.tool("import", "--strict", "in.txt"),
                         "in.txt:1:1: typographic character U+201C refused by --strict",
                         "4 characters refused")
        status = self.folder.tool("import", "--strict", "--replace", "--no-break", "in.txt")[0]
        self.assertEqual(status, 0)
        self.assertEqual(self.memory(), crlf("?Да???"))

    def test_a_line_of_only_dropped_characters_is_no_line(self):
        # Written empty it would be a break between the lines around it.
        self.folder.write("in.txt", "Hi!\n😀👍🏽\nWhat fun\n\nnew run\n".encode())
        status, _, errors = self.folder.tool("import", "--no-break", "in.txt")
        self.assertEqual(status, 0, errors)
        self.assertEqual(self.memory(), crlf("Hi!", "What fun", "", "new run"))

    def test_a_code_page_866_file_keeps_its_no_break_space(self):
        self.folder.write("dos.txt", b"a\xffb\r\n")
        status = self.folder.tool("import", "--encoding=cp866", "--no-break", "dos.txt")[0]
        self.assertEqual(status, 0)
        self.assertEqual(self.memory(), crlf(b"a\xffb"))

    def test_a_file_without_lines_writes_nothing(self):
        for name, text in [("empty", b""), ("byte order mark only", b"\xef\xbb\xbf"),
                           ("end mark only", b"\x1a")]:
            with self.subTest(name):
                folder = ToolFolder()
                self.addCleanup(folder.close)
                folder.write("empty.txt", text)
                status, report, errors = folder.tool("import", "empty.txt")
                self.assertEqual(status, 0, errors)
                self.assertIn("empty.txt: no lines; nothing written for it", errors)
                self.assertIn("imported 0 lines from 1 file", report)
                self.assertFalse(folder.exists("CHATDATA.TXT"))
        self.folder.write("CHATDATA.TXT", crlf("---", "old"))
        self.folder.write("empty.txt", b"")
        self.folder.write("one.txt", b"one\n")
        self.assertEqual(self.folder.tool("import", "empty.txt", "one.txt", "empty.txt")[0], 0)
        self.assertEqual(self.memory(), crlf("---", "old", "---", "one"))

    def test_import_fails_on_a_missing_file_a_folder_memory_and_a_wrong_command_line(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "old"))
        self.folder.write("good.txt", b"fine\n")
        self.assertFails(self.folder.tool("import", "good.txt", "missing.txt"), "missing.txt: no such file")
        self.assertFails(self.folder.tool("import"), "missing operand")
        self.assertFails(self.folder.tool("import", "--encoding", "no-such-set", "good.txt"),
                         "unknown encoding 'no-such-set'")
        self.assertEqual(self.memory(), crlf("---", "old"))
        folder = ToolFolder()
        self.addCleanup(folder.close)
        (folder.path / "CHATDATA.TXT").mkdir()
        folder.write("good.txt", b"fine\n")
        self.assertFails(folder.tool("import", "good.txt"), "CHATDATA.TXT: not a regular file")

    def test_a_utf8_text_comes_back_the_same_through_import_and_export(self):
        text = "Hello there!\nПривет, как дела?\n\tЁлка: 12:30 [x] (y)\n---\n\nДо свидания ░▒▓ №5\n"
        self.folder.write("text.txt", text.encode())
        self.folder.tool("import", "--no-break", "text.txt")
        status, exported, _ = self.folder.tool("export")
        self.assertEqual((status, exported), (0, text))


class ExportTest(ToolTest):
    def test_export_gives_exactly_the_lines_the_chat_program_reads(self):
        memory = b"---\r\nA\rB\x00C\r\nlf\nin\r\r\x07bell\r\n\x1arest\r\n"
        self.folder.write("CHATDATA.TXT", memory)
        status, exported, errors = self.folder.tool("export")
        self.assertEqual(status, 0)
        self.assertEqual(exported, "---\nA\nBC\nlf\nin\n\n\x07bell\n")
        self.assertIn("1 line(s) hold line-feed bytes", errors)
        self.assertEqual(self.memory(), memory)

    def test_export_of_a_missing_memory_fails(self):
        self.assertFails(self.folder.tool("export"), "CHATDATA.TXT: no such file")


class CheckTest(ToolTest):
    def test_a_clean_memory_gives_its_counts_and_status_0(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "a", "b", "", "c", "d", "e", "---", "f"))
        status, report, _ = self.folder.tool("check")
        self.assertEqual((status, report), (0, "9 lines, 2 runs, 3 candidate answers\n"))
        self.folder.write("CHATDATA.TXT", STARTER)
        self.assertEqual(self.folder.tool("check")[0], 0)

    def test_each_trap_is_reported_with_its_line_and_status_1(self):
        self.folder.write("CHATDATA.TXT", b"---\r\none\ntwo\nthree\r\nnu\x00l\r\nok\r\nlast\x1ahidden\r\n")
        status, report, _ = self.folder.tool("check")
        self.assertEqual(status, 1)
        self.assertEqual(report.splitlines(), [
            "line 2: holds 2 line-feed bytes; an editor shows 3 lines where Mellork reads one",
            "line 3: holds 1 NUL byte, which Mellork skips",
            "line 5: the last line has no line end; the next line appended joins it",
            "line 5: an end mark 0x1A follows at byte 34; Mellork never reads the 8 bytes after it",
            "5 lines, 1 run, 2 candidate answers",
        ])

    def test_check_fails_on_a_missing_memory_or_a_folder(self):
        self.assertFails(self.folder.tool("check"), "CHATDATA.TXT: no such file")
        (self.folder.path / "CHATDATA.TXT").mkdir()
        self.assertFails(self.folder.tool("check"), "CHATDATA.TXT: not a regular file")


class ExplainTest(ToolTest):
    def test_the_worked_example_is_explained_point_by_point(self):
        self.folder.write("CHATDATA.TXT", crlf(*EXAMPLE))
        status, report, errors = self.folder.tool(
            "explain", "--last", "I have no name yet.", "--prior", "Hi! How are you?", "Where do you live?")
        self.assertEqual(status, 0, errors)
        lines = report.splitlines()
        self.assertEqual(lines[:4], [
            "words of the line (3 points per word found): WHERE DO YOU LIVE",
            "words of the last answer (2 points per word found): I HAVE NO NAME YET",
            "words of the answer before (1 point per word found): HI HOW ARE YOU",
            "answer: line 7: In a box.",
        ])
        self.assertEqual(lines[5:13], [
            "line 7, score 21: In a box.",
            "    12 from line 6 (3 x 4): WHERE DO YOU LIVE",
            "     8 from line 5 (2 x 4): HAVE NO NAME YET",
            "     1 from line 4 (1 x 1): YOU",
            "line 14, score 15: Nowhere.",
            "    12 from line 13 (3 x 4): WHERE DO YOU LIVE",
            "     2 from line 12 (2 x 1): NO",
            "     1 from line 11 (1 x 1): YOU",
        ])
        self.assertEqual(self.memory(), crlf(*EXAMPLE))

    def test_explain_gives_the_chat_programs_answer(self):
        # The chat program takes the first 255 bytes of a line, which here lose the question.
        for line in ["What is your name?", "Do you like music", "Привет", "zzz",
                     "x" * 250 + " What is your name?"]:
            with self.subTest(line):
                # The chat program answers after its start-up has added "---".
                self.folder.write("CHATDATA.TXT", STARTER + crlf("---"))
                answer = self.folder.tool("explain", line)[1].splitlines()[3]
                explained = answer.split(": ", 2)[2] if answer.startswith("answer: line ") else ""
                self.folder.write("CHATDATA.TXT", STARTER)
                run = self.folder.run(crlf("Guest", line, "bye"))
                answered = run.output.split(b"Mellork> ", 1)[1].split(b"\r\n")[0].decode("cp866")
                self.assertEqual(explained, answered)

    def test_a_line_that_scores_nowhere_has_no_answer_and_no_candidates(self):
        self.folder.write("CHATDATA.TXT", crlf(*EXAMPLE))
        status, report, _ = self.folder.tool("explain", "Quick brown fox")
        self.assertEqual(status, 0)
        self.assertEqual(report.splitlines()[3:], ["answer: none, no line scores"])

    def test_explain_fails_without_a_memory_or_a_line(self):
        self.assertFails(self.folder.tool("explain", "hello"), "CHATDATA.TXT: no such file")
        self.assertFails(self.folder.tool("explain", "   "), "LINE is empty")
        self.assertFails(self.folder.tool("explain", "--last"), "option '--last' needs a value")


class ReplayTest(ToolTest):
    def record_runs(self, memory, *runs):
        """Runs the chat program on the memory, then puts the memory back as it was."""
        self.folder.write("CHATDATA.TXT", crlf(*memory))
        for typed in runs:
            self.folder.run(crlf("Guest", *typed, "bye"))
        self.folder.write("CHATDATA.TXT", crlf(*memory))

    def test_a_replay_on_the_same_memory_gives_every_logged_answer_and_changes_nothing(self):
        self.record_runs(EXAMPLE[:14], ["Hello", "Fine, what is your name?", "Where do you live?"],
                         ["Are you there?", "Good morning", "Quick brown fox"])
        log = self.folder.read("chat.log")
        status, report, _ = self.folder.tool("replay", "chat.log")
        self.assertEqual(status, 0, report)
        lines = report.splitlines()
        self.assertEqual([line for line in lines if not line.startswith("---")], [
            "Guest> Hello", "    Mellork> Hi! How are you?",
            "Guest> Fine, what is your name?", "    Mellork> I have no name yet.",
            "Guest> Where do you live?", "    Mellork> In a box.",
            "Guest> Are you there?", "    Mellork> Fine. What is your name?",
            "Guest> Good morning", "    Mellork> Hi! How are you?",
            "Guest> Quick brown fox", "    Mellork> ",
            "replayed 6 answers; 0 differ from the log",
        ])
        self.assertEqual((self.memory(), self.folder.read("chat.log")), (crlf(*EXAMPLE[:14]), log))

    def test_answers_that_an_edit_changed_are_marked_and_give_status_1(self):
        self.record_runs(EXAMPLE[:14], ["Hello", "Where do you live?"])
        edited = EXAMPLE[:6] + ["In a barrel."] + EXAMPLE[7:14]
        self.folder.write("CHATDATA.TXT", crlf(*edited))
        status, report, _ = self.folder.tool("replay", "chat.log")
        self.assertEqual(status, 1)
        self.assertIn("Guest> Where do you live?\n  - Mellork> In a box.\n  + Mellork> In a barrel.\n", report)
        self.assertTrue(report.endswith("replayed 2 answers; 1 differs from the log\n"))

    def test_bare_lines_and_runs_broken_off_before_an_answer(self):
        self.folder.write("CHATDATA.TXT", crlf(*EXAMPLE[:14]))
        self.folder.write("chat.log", crlf(
            "---03-09-2003 14:05:07 ", "User> ", "User> Hello", "Mellork> Hi! How are you?", "User> Good morning",
            "---03-09-2003 14:06:00 Mellork", "Mellork> Hello", "Mellork> Hi! How are you?", "---03-09-2003 14:07:00", ""))
        status, report, _ = self.folder.tool("replay", "chat.log")
        self.assertEqual(status, 0)
        self.assertEqual(report.splitlines(), [
            "---03-09-2003 14:05:07 ", "User> Hello", "    Mellork> Hi! How are you?",
            "User> Good morning", "    (the run ended before the answer; not replayed)",
            "---03-09-2003 14:06:00 Mellork", "Mellork> Hello", "    Mellork> Hi! How are you?",
            "replayed 2 answers; 0 differ from the log",
        ])

    def test_replay_fails_on_a_missing_transcript_or_a_folder_memory(self):
        self.assertFails(self.folder.tool("replay", "chat.log"), "chat.log: no such file")
        self.folder.write("CHATDATA.TXT", crlf(*EXAMPLE))
        for name, text in [("a memory", crlf(*EXAMPLE)), ("an empty file", b""),
                           ("a closing stamp only", crlf("---03-09-2003 14:05:07"))]:
            with self.subTest(name):
                self.folder.write("notes.txt", text)
                status, report, errors = self.folder.tool("replay", "notes.txt")
                self.assertEqual((status, report), (2, ""), errors)
                self.assertIn("notes.txt: not a transcript", errors)
        self.folder.path.joinpath("CHATDATA.TXT").unlink()
        self.folder.write("chat.log", crlf("---03-09-2003 14:05:07 ", "User> Hello", "Mellork> "))
        (self.folder.path / "CHATDATA.TXT").mkdir()
        self.assertFails(self.folder.tool("replay", "chat.log"), "CHATDATA.TXT: not a regular file")


class CommandLineTest(ToolTest):
    def test_help_version_and_wrong_commands(self):
        status, usage, _ = self.folder.tool("--help")
        self.assertEqual(status, 0)
        self.assertTrue(usage.startswith("Usage: mellork-memory COMMAND"))
        self.assertIn("  import [OPTION]... FILE...  append text, subtitles, chat exports or tables\n", usage)
        self.assertIn("      --strict ", usage)
        self.assertEqual(self.folder.tool("--version")[:2], (0, "mellork-memory (Mellork) build 97\nCompiled on 09.03.03.\n"))
        for args, message in [((), "missing command"), (("talk",), "unknown command 'talk'"),
                              (("check", "--fast"), "unknown option '--fast'"), (("export", "x"), "extra operand 'x'")]:
            with self.subTest(args=args):
                self.assertFails(self.folder.tool(*args), message, "Try 'mellork-memory --help'")


    def test_every_command_takes_help_before_its_work_and_its_errors(self):
        self.folder.write("in.txt", b"line\n")
        for args in [("init", "--help"), ("import", "in.txt", "--help"),
                     ("import", "--bad", "--help"), ("export", "--help"), ("check", "--help"),
                     ("explain", "--help", "x"), ("replay", "--help")]:
            with self.subTest(args=args):
                status, usage, errors = self.folder.tool(*args)
                self.assertEqual((status, errors), (0, ""))
                self.assertTrue(usage.startswith("Usage: mellork-memory %s" % args[0]), usage)
                self.assertIn("--help", usage)
                self.assertIn("Exit status:", usage)
                self.assertFalse(self.folder.exists("CHATDATA.TXT"))
        status, usage, _ = self.folder.tool("import", "--help")
        self.assertIn("Usage: mellork-memory import [OPTION]... FILE...\n"
                      "Append text, subtitles, chat exports or tables.\n", usage)
        self.assertIn("--strict", usage)
        # After "--" it is a file's name.
        self.assertFails(self.folder.tool("import", "--", "--help"), "--help: no such file")


class ProgressTest(ToolTest):
    def test_a_large_import_shows_a_progress_bar_on_a_terminal_only(self):
        import pexpect
        self.folder.write("big.txt", b"a line of dialogue to import\n" * 700000)
        child = pexpect.spawn(TOOL, ["import", "big.txt"], cwd=str(self.folder.path), env={"LC_ALL": "C.UTF-8"})
        child.expect(r"importing \[#* *\] +\d+%")
        child.expect("imported 700000 lines from 1 file into CHATDATA.TXT")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0)
        status, _, errors = self.folder.tool("import", "big.txt")
        self.assertEqual((status, errors), (0, ""))


if __name__ == "__main__":
    unittest.main()


class MemoryWithoutAnswersTest(ToolTest):
    # Memories in which no line can answer, and what init makes of each: the starter memory after
    # their lines, a missing last line end put in first.
    WITHOUT_ANSWERS = [
        ("an empty file", b"", STARTER),
        ("only the break of one run", crlf("---"), crlf("---") + STARTER),
        ("a first line, which follows nothing", crlf("hello", "---"), crlf("hello", "---") + STARTER),
        ("runs of the chat program alone", crlf("---", "hello", "", "---", "how are you?", ""),
         crlf("---", "hello", "", "---", "how are you?", "") + STARTER),
        ("a last line that is never an answer, without line end", b"---\r\nhi\r\nthere",
         crlf("---", "hi", "there") + STARTER),
    ]

    def test_check_says_that_only_empty_answers_can_come(self):
        for name, memory, _ in self.WITHOUT_ANSWERS:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", memory)
                status, report, _ = self.folder.tool("check")
                self.assertEqual(status, 1, report)
                self.assertIn("Mellork can only give empty answers: no line can answer\n", report)
                self.assertTrue(report.endswith(", 0 candidate answers\n"), report)

    def test_init_adds_the_starter_memory_after_saying_so(self):
        for name, memory, expected in self.WITHOUT_ANSWERS:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", memory)
                status, report, errors = self.folder.tool("init")
                self.assertEqual(status, 0, errors)
                self.assertEqual(self.memory(), expected)
                said = "CHATDATA.TXT has no line that can answer, so Mellork could only give empty answers"
                self.assertEqual(said in report, memory != b"", report)
                self.assertEqual(self.folder.tool("check")[0], 0)

    def test_init_leaves_a_memory_with_one_answer_as_it_is(self):
        memory = crlf("---", "Hello", "Hi there", "---", "bye")
        self.folder.write("CHATDATA.TXT", memory)
        status, _, errors = self.folder.tool("init")
        self.assertEqual(status, 1)
        self.assertIn("with 1 candidate answer;", errors)
        self.assertEqual(self.memory(), memory)
