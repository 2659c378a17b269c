"""mellork-memory end to end: every command on small fixtures, its errors, and how it meets the chat program."""
import os
import pathlib
import subprocess
import unittest

from harness import PROGRAM, SOURCE, ChatFolder, crlf

TOOL = os.environ.get("MELLORK_MEMORY", str(pathlib.Path(PROGRAM).parent / "bin" / "mellork-memory"))
STARTER = (SOURCE / "data" / "CHATDATA.TXT").read_bytes()

# The memory of the worked example as it stood when the user said "Where do you live?" in run 1.
EXAMPLE = [
    "---", "Hello", "Hi! How are you?", "Fine. What is your name?", "I have no name yet.",
    "Where do you live?", "In a box.", "---", "Good morning", "Hi! How are you?",
    "Not bad. What is your name?", "Nobody gave me one.", "Where do you live?", "Nowhere.",
    "---", "Hello", "Hi! How are you?", "Fine, what is your name?", "I have no name yet.",
]


class ToolFolder(ChatFolder):
    def tool(self, *args, typed=b"", locale="C.UTF-8"):
        """Runs mellork-memory here; its output is decoded as UTF-8."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env["LC_ALL"] = locale
        completed = subprocess.run([TOOL, *args], input=typed, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   cwd=self.path, env=env, timeout=120)
        return completed.returncode, completed.stdout.decode(), completed.stderr.decode()


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.folder = ToolFolder()
        self.addCleanup(self.folder.close)

    def memory(self):
        return self.folder.read("CHATDATA.TXT")

    def assertFails(self, result, *message_parts):
        status, _, errors = result
        self.assertEqual(status, 2, errors)
        for part in message_parts:
            self.assertIn(part, errors)


class InitTest(ToolTest):
    def test_init_copies_the_starter_memory_once_and_never_over_a_memory(self):
        self.assertEqual(self.folder.tool("init")[0], 0)
        self.assertEqual(self.memory(), STARTER)
        self.folder.write("CHATDATA.TXT", crlf("---", "mine"))
        status, _, errors = self.folder.tool("init")
        self.assertEqual(status, 1)
        self.assertIn("CHATDATA.TXT is here already", errors)
        self.assertEqual(self.memory(), crlf("---", "mine"))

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

    def test_appending_follows_the_end_mark_rule_and_keeps_lines_whole(self):
        self.folder.write("in.txt", b"new\n")
        for name, before, after in [
            ("end mark", crlf("---", "old") + b"\x1a", crlf("---", "old", "---", "new")),
            ("no line end", b"---\r\nold", crlf("---", "old", "---", "new")),
            ("lone LF line", b"old\n", b"old\n\r\n" + crlf("---", "new")),
        ]:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", before)
                self.folder.tool("import", "in.txt")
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
        for line in ["What is your name?", "Do you like music", "Привет", "zzz"]:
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
        self.folder.write("chat.log", crlf("---03-09-2003 14:05:07 ", "User> Hello", "Mellork> "))
        (self.folder.path / "CHATDATA.TXT").mkdir()
        self.assertFails(self.folder.tool("replay", "chat.log"), "CHATDATA.TXT: not a regular file")


class CommandLineTest(ToolTest):
    def test_help_version_and_wrong_commands(self):
        status, usage, _ = self.folder.tool("--help")
        self.assertEqual(status, 0)
        self.assertTrue(usage.startswith("Usage: mellork-memory COMMAND"))
        self.assertEqual(self.folder.tool("--version")[:2], (0, "mellork-memory (Mellork) build 97\nCompiled on 09.03.03.\n"))
        for args, message in [((), "missing command"), (("talk",), "unknown command 'talk'"),
                              (("check", "--fast"), "unknown option '--fast'"), (("export", "x"), "extra operand 'x'")]:
            with self.subTest(args=args):
                self.assertFails(self.folder.tool(*args), message, "Try 'mellork-memory --help'")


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
