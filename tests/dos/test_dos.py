"""The redirected end-to-end tests of the POSIX build, run against MELLORK.COM in DOSBox: the same
typed input gives the same screen output, memory file and transcript (dates aside)."""
import unittest

from e2e import test_dialogue, test_stops_and_charsets
import harness
from harness import FolderTest, crlf, report, without_stamps
from harness import dosbox
from harness.fixtures import DOS_STARTER


class DosDialogueTest(test_dialogue.DialogueTest):
    chat_folder = dosbox.DosChatFolder
    # A batch file ends at a byte 0x1A, so no such name can be passed through DOSBox's autoexec.
    test_an_end_mark_in_a_command_line_name_becomes_a_blank = None


class DosLargeMemoryTest(test_dialogue.LargeMemoryTest):
    chat_folder = dosbox.DosChatFolder


class DosErrorStopTest(test_stops_and_charsets.ErrorStopTest):
    chat_folder = dosbox.DosChatFolder
    # DOS refuses a folder in a file's place as access denied: 70 rather than 75 (DosLimitsTest).
    test_a_memory_that_is_a_folder_stops_with_75_before_anything_is_shown = None
    test_a_transcript_that_is_a_folder_stops_with_75_after_the_separator = None


class DosCodePageTest(FolderTest):
    chat_folder = dosbox.DosChatFolder
    test_the_c_locale_carries_code_page_866_bytes_unchanged = \
        test_stops_and_charsets.CharsetTest.test_the_c_locale_carries_code_page_866_bytes_unchanged


class DosLimitsTest(unittest.TestCase):
    """What only the DOS build meets: DOS's own error codes and a memory beyond the 64 KB segment."""

    def setUp(self):
        self.folder = dosbox.DosChatFolder()
        self.addCleanup(self.folder.close)

    def test_a_memory_that_is_a_folder_is_refused_with_70_before_anything_is_shown(self):
        (self.folder.path / "CHATDATA.TXT").mkdir()
        run = self.folder.run(crlf("Guest", "bye"))
        self.assertEqual((run.status, run.output), (255, report(70, "Permission denied")))
        self.assertFalse(self.folder.exists("chat.log"))

    def test_a_memory_of_12000_lines_is_answered(self):
        memory = ["---"] + ["hello %d" % i for i in range(11999)]
        self.folder.write("CHATDATA.TXT", crlf(*memory))
        run = self.folder.run(crlf("Guest", "hello", "bye"))
        self.assertEqual(run.status, 0)
        self.assertIn(crlf("Guest> hello", "Mellork> hello 1"), run.output)

    def test_what_does_not_fit_in_memory_stops_with_14_and_keeps_every_line(self):
        cases = {"a score table of 14000 lines": ["---"] + ["hello %d" % i for i in range(14000)],
                 "a memory line of 40000 bytes": ["---", "hello", "x" * 40000]}
        for case, memory in cases.items():
            with self.subTest(case=case):
                folder = dosbox.DosChatFolder()
                self.addCleanup(folder.close)
                folder.write("CHATDATA.TXT", crlf(*memory))
                run = folder.run(crlf("Guest", "hello", "bye"))
                self.assertEqual(run.status, 255)
                self.assertTrue(run.output.endswith(b"Guest> hello\r\n" + report(14, "Out of string space")))
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf(*memory, "---"))
                self.assertEqual(without_stamps(folder.read("chat.log")), crlf("---<stamp> Guest", "Guest> hello"))


class DosScreenTest(unittest.TestCase):
    """Standard output on the screen: texts in video memory in their colours, with input redirected."""

    BRIGHT_WHITE, LIGHT_GREY, GREEN = 0x0F, 0x07, 0x02

    def setUp(self):
        self.folder = dosbox.DosChatFolder()
        self.addCleanup(self.folder.close)

    def test_the_example_run_shows_each_text_in_its_colour_on_a_cleared_screen(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "Hello there", "Hello! How are you?"))
        screen = self.folder.run(crlf("Guest One", "hello there", "", "bye"), screen=True).screen
        expected = [
            ("Mellork build #97, compiled on 09.03.03", self.BRIGHT_WHITE),
            ("Enter your name: Guest One", self.BRIGHT_WHITE),
            ("<<TO EXIT, ENTER BYE>>", self.BRIGHT_WHITE),
            ("Hi..", self.BRIGHT_WHITE),
            ("Guest> hello there", self.LIGHT_GREY),
            ("Mellork> Hello! How are you?", self.GREEN),
            ("Guest>", self.LIGHT_GREY),
            ("Guest> bye", self.LIGHT_GREY),
        ]
        for row, (text, colour) in enumerate(expected):
            self.assertEqual((screen.text(row), screen.colours_of(row)), (text, bytes([colour]) * len(text)))
        self.assertEqual(screen.cursor, (len(expected), 0))
        # The screen was cleared in the start-up colour: its blank cells are bright white on black.
        self.assertEqual(screen.colours[24], bytes([self.BRIGHT_WHITE]) * 80)

    def test_a_long_answer_wraps_at_the_right_edge_and_the_screen_scrolls(self):
        # The answer holds a bell and an escape byte, which the screen shows as its glyphs.
        answer = "\x07\x1b" + "x" * 98
        self.folder.write("CHATDATA.TXT", crlf("---", "question", answer))
        screen = self.folder.run(crlf("G", *["question"] * 12, "bye"), screen=True).screen
        shown = "Mellork> " + answer
        self.assertEqual([screen.text(row) for row in range(20, 24)], ["G> question", shown[:80], shown[80:], "G> bye"])
        self.assertEqual(screen.colours_of(21) + screen.colours_of(22), bytes([self.GREEN]) * len(shown))
        self.assertEqual(screen.cursor, (24, 0))


class DosKeyboardTest(unittest.TestCase):
    """Standard input and output both the console: lines typed at the BIOS keyboard and edited, the
    break keys and the key prompt. The keys are typed by key_feed.S (see harness.dosbox.KEY_WORDS:
    $ Enter, # Backspace, ^ Ctrl+C, @ Ctrl+Break, {Name} an editing key)."""

    def setUp(self):
        self.folder = dosbox.DosChatFolder()
        self.addCleanup(self.folder.close)
        self.folder.write("CHATDATA.TXT", crlf("---", "Hello there", "Hello! How are you?"))

    def test_typed_lines_are_edited_shown_and_answered(self):
        run = self.folder.run(keys="Guest$hello thx#ere$bye$")
        self.assertEqual(run.status, 0)
        self.assertEqual([run.screen.text(row) for row in range(1, 7)], [
            "Enter your name: Guest", "<<TO EXIT, ENTER BYE>>", "Hi..", "Guest> hello there",
            "Mellork> Hello! How are you?", "Guest> bye"])
        self.assertTrue(self.folder.read("CHATDATA.TXT").endswith(crlf("---", "hello there", "Hello! How are you?")))

    def test_the_editing_keys_give_the_line_returned_at_enter(self):
        full = "x" * 254 + "y"
        cases = [
            ("typing overwrites by default", "abc{Home}x", "xbc"),
            ("insert toggles inserting on and off", "abc{Home}{Ins}x{Ins}y", "xybc"),
            ("left and right move over the line", "abcd{Left}{Left}x{Home}{Right}y", "ayxd"),
            ("left and right stop at the line's ends", "{Left}ab{Right}{Right}c", "abc"),
            ("end goes after the last byte", "abc{Home}{End}d", "abcd"),
            ("del takes the byte under the cursor, none at the end", "abc{Del}{Home}{Del}", "bc"),
            ("backspace takes the byte before the cursor, none at the start", "abc{Left}#{Home}#", "ac"),
            ("esc erases the line", "abc{Left}{Esc}de", "de"),
            ("enter returns the whole line wherever the cursor is", "abc{Home}{Right}", "abc"),
            ("keys without a meaning are ignored, Alt+P too", "a{F1}{AltP}{CtrlBS}b", "ab"),
            ("0x7F typed with Alt and the keypad is a character", "a\x7fb", "a\x7fb"),
            ("a grey key of an enhanced keyboard is that key", "ab{GreyLeft}x", "ax"),
            ("accepted control bytes are characters, others are ignored", "\x04\x19\x09\x07b", "\x04\x19b"),
            ("a byte 0E0h without an editing key's scan code is a character", "\u0440x", "\u0440x"),
            ("the 256th byte is refused, at the end and by inserting", full + "z{Home}{Ins}w{Ins}v", "v" + full[1:]),
        ]
        run = self.folder.run(keys="G$" + "".join(keys + "$" for _, keys, _ in cases) + "bye$")
        self.assertEqual(run.status, 0)
        lines = without_stamps(self.folder.read("chat.log")).split(b"\r\n")
        typed = [line[3:] for line in lines if line.startswith(b"G> ")]
        self.assertEqual(len(typed), len(cases), lines)
        for (case, _, line), logged in zip(cases, typed):
            with self.subTest(case=case):
                self.assertEqual(logged, line.encode("cp866"))

    def test_up_and_down_bring_back_the_last_lines_typed_and_the_line_being_typed(self):
        typed = ["l%d" % i for i in range(10)]
        # Neither the name nor a blank line is in the history.
        keys = "G${Up}a$" + "".join(line + "$" for line in typed) + "   $"
        keys += "now{Up}x$" + "{GreyUp}" * 12 + "$" + "new{Up}{Up}{Down}{Down}{Down}$" + "bye$"
        run = self.folder.run(keys=keys)
        self.assertEqual(run.status, 0)
        lines = without_stamps(self.folder.read("chat.log")).split(b"\r\n")
        logged = [line[3:] for line in lines if line.startswith(b"G> ") and line[3:]]
        # Up stops at the oldest line kept: eight of the twelve lines said.
        said = [b"a"] + [line.encode() for line in typed]
        self.assertEqual(logged, said + [b"l9x", b"l3", b"new"])

    def test_a_long_line_wraps_scrolls_and_shows_control_bytes_as_glyphs(self):
        digits = "0123456789" * 20
        exchanges = "hello there$" * 10
        # At the right edge exactly, then a line that goes past the last row, shortened by Del
        # from its start, and broken with the cursor at its start.
        edge = "e" * 77
        run = self.folder.run(keys="G$" + exchanges + edge + "$" + digits + "\x01\x1a" + "{Home}" + "{Del}" * 30 + "^")
        line = "G> " + digits[30:] + "\x01\x1a"
        shown = line + "*Break*"
        rows = [run.screen.text(row) for row in range(25)]
        end = rows.index("Hit any key to return to system")
        self.assertEqual(rows[end - 5:end], ["G> " + edge, "Mellork>", shown[:80], shown[80:160], shown[160:]])
        self.assertEqual(rows[end - 6], "Mellork> Hello! How are you?")
        self.assertEqual(run.screen.cursor, (end + 1, 0))

    def test_ctrl_c_and_ctrl_break_stop_with_the_break_after_the_text_and_the_key_prompt(self):
        for keys in ["hel^", "hel@", "hel{Left}{Left}^", "hel{Home}@"]:
            with self.subTest(keys=keys):
                folder = dosbox.DosChatFolder()
                self.addCleanup(folder.close)
                run = folder.run(keys="Guest$" + keys)
                self.assertEqual(run.status, 0)
                self.assertEqual([run.screen.text(4), run.screen.text(5)],
                                 ["Guest> hel*Break*", "Hit any key to return to system"])
                self.assertEqual(run.screen.cursor, (6, 0))
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf("---"))
                self.assertEqual(without_stamps(folder.read("chat.log")), crlf("---<stamp> Guest"))

    def test_an_error_stop_at_the_console_shows_the_report_and_the_key_prompt(self):
        (self.folder.path / "CHATDATA.TXT").unlink()
        (self.folder.path / "CHATDATA.TXT").mkdir()
        run = self.folder.run(keys="")
        self.assertEqual(run.status, 255)
        rows = [run.screen.text(row) for row in range(25)]
        report_row = rows.index("Permission denied in line 0 of module MELLORK  at address 1000:0046")
        self.assertEqual(rows[report_row + 1:report_row + 3], ["", "Hit any key to return to system"])
        self.assertEqual(run.screen.cursor, (report_row + 3, 0))


class DosSameAnswersTest(unittest.TestCase):
    """The DOS starter memory answers a conversation in DOS exactly as in the POSIX build."""

    def test_the_starter_memory_gives_the_posix_builds_answers_and_memory(self):
        starter = DOS_STARTER
        typed = crlf("Guest", "hello", "how are you?", "what is your name?", "tell me about the weather",
                     "привет", "do you like music?", "bye")
        runs = {}
        for name, folder in [("posix", harness.ChatFolder()), ("dos", dosbox.DosChatFolder())]:
            self.addCleanup(folder.close)
            folder.write("CHATDATA.TXT", starter)
            runs[name] = (folder.run(typed).output, folder.read("CHATDATA.TXT"))
        self.assertEqual(runs["dos"], runs["posix"])
