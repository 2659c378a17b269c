"""The keyboard line read on a terminal: overwrite and insert, the editing keys in the sequences of
several terminals, a lone Esc and Alt with a key, the history, the 255-byte limit, and a line wider
than the terminal, also resized."""
import unittest

from harness import ChatFolder
from harness.terminal import Terminal, start_dialogue

LEFT, RIGHT, HOME, END, INSERT, DELETE = "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[2~", "\x1b[3~"
UP, DOWN = "\x1b[A", "\x1bOB"


class EditingTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        self.terminal = Terminal(self.folder)
        self.addCleanup(self.terminal.close)
        start_dialogue(self.terminal)

    def answers(self):
        return [y for y, row in enumerate(self.terminal.rows()) if row.startswith("Mellork>")]

    def enter(self, keys, line):
        """Types the keys and Enter; the row of the read shows the line."""
        before = len(self.answers())
        self.terminal.type(keys + "\r")
        self.terminal.wait_for(lambda: len(self.answers()) > before, "an answer")
        self.assertEqual(self.terminal.row(self.answers()[-1] - 1), "Guest> " + line)

    def transcript_lines(self):
        return [line[len(b"Guest> "):].decode("cp866") for line in self.folder.read("chat.log").split(b"\r\n")
                if line.startswith(b"Guest> ")]

    def test_the_editing_keys_change_the_line_as_the_user_sees_it(self):
        cases = [  # keys, the line shown, the line stored
            ("abcdef" + HOME + "XY", "XYcdef", "XYcdef"),                                # overwrite by default
            ("abcdef\x1b[1~XY" + INSERT + "12", "XY12cdef", "XY12cdef"),                 # VT220 Home; Insert
            ("abcdef\x1bOD\x1bOD\x7f", "abcef", "abcef"),                                # application mode Left
            ("abcdef" + HOME + DELETE + DELETE + END + "!", "cdef!", "cdef!"),
            ("abcdef\x1b[4~" + LEFT * 9 + "\x1b[7~" + RIGHT + "-", "a-cdef", "a-cdef"),  # VT220 End, rxvt Home
            ("hello world\x1bx", "hello world", "hello world"),  # Alt+x types and erases nothing
            ("a\x1b\u044f\x1b\x1b[Db", "ab", "ab"),                  # Alt+я, Alt+Left
            ("\u2302 \x7f!", "\u2302!", "\x7f!"),  # ⌂ is the byte 0x7F; the key 0x7F is Backspace
            ("tab\there\x1a\x13", "tabhere→‼", "tabhere \x13"),    # Ctrl+Z and Ctrl+S are characters
        ]
        for keys, shown, _ in cases:
            with self.subTest(keys=keys):
                self.enter(keys, shown)
        self.terminal.type("bye\r")
        self.assertEqual(self.terminal.finish(), 0)
        # The conversation stores Ctrl+Z as a blank, so that no file holds an end mark inside a line.
        self.assertEqual(self.transcript_lines(), [stored for _, _, stored in cases])

    def test_up_and_down_walk_through_the_lines_typed_before_and_back_to_the_line_being_typed(self):
        self.enter(UP + "first", "first")  # the name is not in the history
        self.enter("second", "second")
        steps = [  # keys, the line shown
            ("draft" + UP, "second"), (UP + UP, "first"), (DOWN, "second"), (DOWN, "draft"),
            (DOWN, "draft"),
            (UP + "\x7fD", "seconD"),  # a recalled line is edited like a typed one
        ]
        for keys, shown in steps:
            with self.subTest(keys=keys):
                self.terminal.type(keys)
                cursor_row = lambda: self.terminal.row(self.terminal.cursor()[0])
                self.terminal.wait_for(lambda: cursor_row() == "Guest> " + shown, shown)
        self.enter("", "seconD")
        long = "x" * 250
        before = len(self.answers())
        self.terminal.type(long + "\r")
        self.terminal.wait_for(lambda: len(self.answers()) > before, "an answer")
        beeps = self.terminal.output.count(b"\x07")
        self.terminal.type(UP + "y" * 10 + "\r")  # the limit holds for a recalled line
        self.terminal.wait_for(lambda: len(self.answers()) > before + 1, "an answer")
        self.assertEqual(self.terminal.output.count(b"\x07") - beeps, 5)
        self.terminal.type("bye\r")
        self.assertEqual(self.terminal.finish(), 0)
        said = ["first", "second", "seconD", long, long + "yyyyy"]
        self.assertEqual(self.transcript_lines(), said)

    def test_a_lone_esc_is_told_from_a_sequence_by_the_time_between_the_bytes(self):
        self.terminal.type("junk")
        self.terminal.wait_text("Guest> junk")
        self.terminal.type("\x1b")
        self.terminal.wait_for(lambda: self.terminal.row(4) == "Guest>", "the erased line")
        self.enter("[D", "[D")  # typed after the timeout: text, not the Left key
        self.terminal.type("bye\r")
        self.assertEqual(self.terminal.finish(), 0)

    def test_a_line_of_255_bytes_wraps_edits_and_redraws_after_a_resize(self):
        typed = "".join("%03d-" % i for i in range(65))  # 260 bytes: each number says where it stands
        self.terminal.type(typed)
        line = typed[:255]
        rows = lambda width: [("Guest> " + line)[i:i + width] for i in range(0, 7 + len(line), width)]
        self.terminal.wait_for(lambda: self.terminal.rows()[4:8] == rows(80), "the wrapped line")
        self.assertEqual(self.terminal.output.count(b"\x07"), 5)  # one beep for each byte refused
        self.assertEqual(self.terminal.cursor(), (7, (7 + 255) % 80))
        self.terminal.type(HOME + "AB")
        line = "AB" + line[2:]
        self.terminal.wait_for(lambda: self.terminal.rows()[4:8] == rows(80), "the edited line")
        self.assertEqual(self.terminal.cursor(), (4, 9))
        self.terminal.resize(24, 60)
        self.terminal.wait_for(lambda: self.terminal.rows()[4:9] == rows(60), "the line at 60 columns")
        self.assertEqual(self.terminal.cursor(), (4, 9))
        self.terminal.type(END + "\x7f")
        line = line[:-1]
        self.terminal.wait_for(lambda: self.terminal.rows()[4:9] == rows(60), "the shortened line")
        self.assertEqual(self.terminal.cursor(), (8, (7 + 254) % 60))
        self.terminal.type("\r")
        self.terminal.wait_text("Mellork>")
        self.assertEqual(self.terminal.row(9), "Mellork>")  # the line end comes right after the line
        self.terminal.type("bye\r")
        self.assertEqual(self.terminal.finish(), 0)
        self.assertEqual(self.transcript_lines(), [line])


if __name__ == "__main__":
    unittest.main()
