"""The program on a terminal: the start-up screen and its colours, the glyphs of code page 866, typed
Cyrillic, NO_COLOR and TERM=dumb, and a terminal on one side with redirection on the other."""
import unittest

from harness import ChatFolder, crlf, without_stamps
from harness.terminal import Terminal, start_dialogue, terminal_env

BRIGHT_WHITE = {("white", True, "black")}
LIGHT_GREY = {("white", False, "black")}
GREEN = {("green", False, "black")}


class ScreenTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)

    def terminal(self, **options):
        terminal = Terminal(self.folder, **options)
        self.addCleanup(terminal.close)
        return terminal

    def test_the_start_up_screen_the_prompt_and_the_answer_have_their_colours(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "hello", "Hi there!"))
        terminal = self.terminal(shell='echo "left by the shell"; exec "$0" "$@"')
        start_dialogue(terminal, "Guest One")
        terminal.type("hello\r")
        terminal.wait_text("Mellork> Hi there!")
        self.assertEqual(terminal.rows()[:6], [
            "Mellork build #97, compiled on 09.03.03", "Enter your name: Guest One", "<<TO EXIT, ENTER BYE>>",
            "Hi..", "Guest> hello", "Mellork> Hi there!"])
        for y in range(4):
            self.assertEqual(terminal.colours(y, len(terminal.row(y))), BRIGHT_WHITE, terminal.row(y))
        self.assertEqual(terminal.colours(4, 12), LIGHT_GREY)
        self.assertEqual(terminal.colours(5, 18), GREEN)
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(terminal.output.endswith(b"\x1b[0m"))  # the terminal's own colours come back

    def test_a_memory_line_of_control_bytes_shows_as_glyphs_and_controls_nothing(self):
        answer = b"\x1b[2J\x1b[H\x1b]0;owned\x07\x9b31mred\x08\x0c!"
        self.folder.write("CHATDATA.TXT", crlf("---", "hello") + answer + b"\r\n")
        terminal = self.terminal()
        start_dialogue(terminal)
        terminal.type("hello\r")
        shown = "Mellork> ←[2J←[H←]0;owned•Ы31mred◘♀!"
        terminal.wait_text(shown)
        self.assertEqual(terminal.row(0), "Mellork build #97, compiled on 09.03.03")
        self.assertEqual(terminal.colours(terminal.find_row(shown), len(shown)), GREEN)
        self.assertEqual(terminal.screen.title, "")
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.output.count(b"\x1b[2J"), 1)  # only the start-up's clear
        self.assertIn(b"Mellork> " + answer + b"\r\n", self.folder.read("chat.log"))

    def test_typed_cyrillic_is_stored_in_code_page_866_and_a_character_without_a_form_beeps(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "Привет", "Здравствуй, Ёжик!"))
        terminal = self.terminal()
        start_dialogue(terminal, "Гость")
        terminal.type("при€вет\r")
        terminal.wait_text("Mellork> Здравствуй, Ёжик!")
        self.assertIn("Гость> привет", terminal.rows())
        self.assertEqual(terminal.output.count(b"\x07"), 1)
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(self.folder.read("CHATDATA.TXT").endswith(crlf("---", "привет", "Здравствуй, Ёжик!")))
        self.assertIn(crlf("---<stamp> Гость", "Гость> привет"), without_stamps(self.folder.read("chat.log")))

    def test_no_color_drops_the_colours_and_a_dumb_terminal_gets_no_control_sequence_at_all(self):
        cases = [  # environment, colours sent, control sequences sent
            ({"NO_COLOR": "1"}, False, True),
            ({"NO_COLOR": ""}, True, True),
            ({"TERM": "dumb"}, False, False),
            ({"TERM": None}, False, False),
        ]
        for changes, coloured, controlled in cases:
            with self.subTest(changes=changes):
                folder = ChatFolder()
                self.addCleanup(folder.close)
                terminal = Terminal(folder, env=terminal_env(**changes))
                self.addCleanup(terminal.close)
                start_dialogue(terminal)
                terminal.type("abc\x1b[DX\x1b[D\x1b[D\x1b[3~\r")  # the editor works with backspaces alone
                terminal.wait_text("Mellork>")
                self.assertIn("Guest> aX", terminal.rows())
                terminal.type("bye\r")
                self.assertEqual(terminal.finish(), 0)
                self.assertEqual(b"\x1b[0;" in terminal.output, coloured)
                self.assertEqual(b"\x1b" in terminal.output, controlled)
                self.assertIn(b"Guest> aX\r\n", folder.read("chat.log"))


class MixedTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        self.folder.write("CHATDATA.TXT", crlf("---", "hello", "hi there"))

    def test_typing_on_the_terminal_with_output_redirected_writes_what_redirected_input_would(self):
        start = crlf("Mellork build #97, compiled on 09.03.03", "Enter your name: Guest", "<<TO EXIT, ENTER BYE>>",
                     "Hi..", "Guest> hello", "Mellork> hi there")
        for last, output in [("bye\r", start + crlf("Guest> bye")), ("by\x03", start + b"Guest> by*Break*")]:
            with self.subTest(last=last):
                terminal = Terminal(self.folder, shell='exec "$0" "$@" > out.txt')
                self.addCleanup(terminal.close)
                terminal.type("Guest\r")
                terminal.type("helo\x1b[Dlo\r")
                terminal.wait_text("hello")
                terminal.type(last)
                self.assertEqual(terminal.finish(), 0)
                self.assertEqual(terminal.rows()[:3], ["Guest", "hello", last[:-1]])  # seen where it is typed
                self.assertEqual(self.folder.read("out.txt"), output)

    def test_redirected_input_on_a_terminal_screen_is_shown_in_colour_without_the_key_prompt(self):
        self.folder.write("in.txt", crlf("Guest", "hello\x01"))
        terminal = Terminal(self.folder, shell='exec "$0" "$@" < in.txt')
        self.addCleanup(terminal.close)
        self.assertEqual(terminal.finish(), 255)
        rows = terminal.rows()
        self.assertEqual(rows[4:8], ["Guest> hello☺", "Mellork> hi there", "Guest>",
                                     "Input past end of file in line 0 of module MELLORK  at address 1000:003E"])
        self.assertEqual(terminal.colours(4, 13), LIGHT_GREY)
        self.assertNotIn("Hit any key", "\n".join(rows))


if __name__ == "__main__":
    unittest.main()
