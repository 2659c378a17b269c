"""The Windows build on wine's console, driven through a pseudo-terminal that wine turns into key
events and draws the console on: the start-up screen, the editing keys, Alt with a letter, the
history, typed Cyrillic, Ctrl+C at the prompt, and typing on the console with the output
redirected."""
import termios
import unittest

from harness import ChatFolder, crlf, without_stamps
from harness.terminal import KEY_PROMPT, Terminal, press_any_key, start_dialogue

LEFT, HOME, END, INSERT, DELETE = "\x1b[D", "\x1b[H", "\x1b[F", "\x1b[2~", "\x1b[3~"


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        memory = crlf("---", "hello", "Hi there!", "---", "привет", "Здравствуй, Ёжик!")
        self.folder.write("CHATDATA.TXT", memory)

    def terminal(self, **options):
        terminal = Terminal(self.folder, **options)
        self.addCleanup(terminal.close)
        return terminal

    def test_the_start_up_screen_an_edited_line_and_its_answer(self):
        terminal = self.terminal()
        start_dialogue(terminal, "Guest One")
        terminal.type("hxlo" + HOME + "\x1b[C" + "e" + INSERT + "l" + END + "!" + "\x7f" + "\r")
        terminal.wait_text("Mellork> Hi there!")
        self.assertEqual(terminal.rows()[:6], [
            "Mellork build #97, compiled on 09.03.03", "Enter your name: Guest One", "<<TO EXIT, ENTER BYE>>",
            "Hi..", "Guest> hello", "Mellork> Hi there!"])
        self.assertEqual(terminal.colours(0, 10), {("white", True, "default")})
        self.assertEqual(terminal.colours(5, 18), {("green", False, "default")})
        terminal.type("junk")
        terminal.wait_text("Guest> junk")
        terminal.type("\x1b")  # alone: wine takes Esc and a key at once for Alt with that key
        terminal.wait_for(lambda: terminal.rows()[6] == "Guest>", "the erased line")
        terminal.type("при€вет\r")  # the euro sign has no form in code page 866
        terminal.wait_text("Mellork> Здравствуй, Ёжик!")
        self.assertIn("Guest> привет", terminal.rows())
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertIn(crlf("Guest> hello", "Mellork> Hi there!", "Guest> привет"),
                      without_stamps(self.folder.read("chat.log")))

    def test_alt_with_a_letter_types_nothing_and_up_and_down_walk_through_the_lines_typed(self):
        terminal = self.terminal()
        start_dialogue(terminal)
        shows = lambda line: lambda: terminal.row(terminal.cursor()[0]) == "Guest> " + line
        terminal.type("hello\r")
        terminal.wait_text("Mellork> Hi there!")
        terminal.type("hello world\x1bx")  # wine makes Esc and a key at once Alt with that key
        terminal.type("\r")
        answers = lambda: sum(row.startswith("Mellork>") for row in terminal.rows())
        terminal.wait_for(lambda: answers() == 2, "the answer")
        up, down = "\x1b[A", "\x1b[B"
        steps = [("draft" + up, "hello world"), (up + up, "hello"), (down + down, "draft"),
                 (up + up + "!", "hello!")]
        for keys, line in steps:
            terminal.type(keys)
            terminal.wait_for(shows(line), repr(line))
        terminal.type("\rbye\r")
        self.assertEqual(terminal.finish(), 0)
        log = self.folder.read("chat.log")
        self.assertIn(b"\r\nGuest> hello world\r\n", log)  # Alt+x left the line as it was
        self.assertIn(b"\r\nGuest> hello!\r\n", log)

    def test_a_line_of_255_bytes_wraps_at_the_console_width_also_where_the_console_scrolls(self):
        terminal = self.terminal(rows=7)
        start_dialogue(terminal)
        typed = "".join("%03d-" % i for i in range(65))  # 260 bytes: each number says where it stands
        line = typed[:255]
        rows = lambda: [("Guest> " + line)[i:i + 80] for i in range(0, 7 + len(line), 80)]
        terminal.type(typed)
        terminal.wait_for(lambda: terminal.rows()[3:] == rows(), "the wrapped line, scrolled up by one row")
        self.assertEqual(terminal.cursor(), (6, (7 + 255) % 80))
        terminal.type(HOME + "AB")
        line = "AB" + line[2:]
        terminal.wait_for(lambda: terminal.rows()[3:] == rows() and terminal.cursor() == (3, 9), "the edited line")
        terminal.type("\r")
        terminal.wait_text("Mellork>")
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertIn(b"Guest> " + line.encode() + b"\r\n", self.folder.read("chat.log"))

    def test_ctrl_c_breaks_after_the_typed_text_and_waits_for_a_key(self):
        terminal = self.terminal()
        start_dialogue(terminal)
        terminal.type("hello" + HOME)
        terminal.wait_for(lambda: terminal.cursor() == (4, 7), "the cursor at the line's start")
        terminal.type("\x03")
        terminal.wait_text(KEY_PROMPT)
        self.assertEqual(terminal.rows()[4:6], ["Guest> hello*Break*", KEY_PROMPT])
        press_any_key(terminal, "q")
        self.assertEqual(terminal.finish(), 0)
        self.assertNotIn("q", "\n".join(terminal.rows()))

    def test_typing_on_the_console_with_output_redirected_writes_what_redirected_input_would(self):
        terminal = self.terminal(shell='exec "$0" "$@" > out.txt')
        # Keys typed before wine's console takes the terminal over would be echoed by the terminal.
        terminal.wait_for(lambda: not termios.tcgetattr(terminal.child.child_fd)[3] & termios.ECHO, "no echo")
        terminal.type("Guest\r")
        terminal.type("helo" + LEFT + "lo\r")
        terminal.wait_text("hello")
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.rows()[:3], ["Guest", "hello", "bye"])
        self.assertEqual(self.folder.read("out.txt"), crlf(
            "Mellork build #97, compiled on 09.03.03", "Enter your name: Guest", "<<TO EXIT, ENTER BYE>>",
            "Hi..", "Guest> hello", "Mellork> Hi there!", "Guest> bye"))

    def test_redirected_input_on_the_console_screen_is_shown_in_colour_without_the_key_prompt(self):
        self.folder.write("in.txt", crlf("Guest", "hello\x01"))
        terminal = self.terminal(shell='exec "$0" "$@" < in.txt')
        self.assertEqual(terminal.finish(), 255)
        rows = terminal.rows()
        self.assertEqual(rows[4:8], ["Guest> hello☺", "Mellork> Hi there!", "Guest>",
                                     "Input past end of file in line 0 of module MELLORK  at address 1000:003E"])
        self.assertEqual(terminal.colours(0, 10), {("white", True, "default")})
        self.assertNotIn("Hit any key", "\n".join(rows))


if __name__ == "__main__":
    unittest.main()
