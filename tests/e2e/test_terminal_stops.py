"""The stops on a terminal: Ctrl+C at the prompt and while an answer is chosen, the key prompt, the
termination signals and Ctrl+\\ at the prompt, Ctrl+Z outside a read, and the terminal settings
given back on every way out, with the shell's next line on a row of its own."""
import os
import shlex
import signal
import subprocess
import unittest

from harness import ChatFolder, crlf, without_room_for_an_index, without_stamps
from harness.terminal import KEY_PROMPT, Terminal, press_any_key, start_dialogue

# The shell shows the terminal settings before and after the program, and the program's status.
AROUND = 'stty -g; "$0" "$@"; echo "status=$?"; stty -g'


def write_big_memory(folder):
    """A memory that takes a second or more to search in the streamed passes: the break has time to
    come in the middle."""
    words = ["apple", "river", "stone", "cloud", "green", "happy", "quick", "table"]
    lines = ["%s %s %d" % (words[i % 8], words[i * 7 % 8], i) for i in range(1_000_000)]
    folder.write("CHATDATA.TXT", crlf("---", *lines))


def streamed(test):
    """The program run by the streamed passes, for the shell: the index, built beside while the name
    is typed, would answer in milliseconds, too soon for a key to land in the middle."""
    return " ".join(shlex.quote(word) for word in without_room_for_an_index(test)) + ' "$0" "$@"'


def typed(terminal, then):
    """Types "hel" at the prompt and, once it shows, does the rest."""
    terminal.type("hel")
    terminal.wait_text("Guest> hel")
    then()


class BreakTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)

    def terminal(self, **options):
        terminal = Terminal(self.folder, **options)
        self.addCleanup(terminal.close)
        return terminal

    def test_ctrl_c_at_the_prompt_breaks_after_the_typed_text_and_waits_for_a_key_not_shown(self):
        terminal = self.terminal()
        start_dialogue(terminal)
        terminal.type("hello\x1b[H\x1b[C")
        terminal.wait_for(lambda: terminal.cursor() == (4, 8), "the cursor inside the line")
        terminal.type("\x03")
        terminal.wait_text(KEY_PROMPT)
        self.assertEqual(terminal.rows()[4:6], ["Guest> hello*Break*", KEY_PROMPT])
        press_any_key(terminal, "q")
        self.assertEqual(terminal.finish(), 0)
        self.assertNotIn("q", "\n".join(terminal.rows()[5:]))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf("---<stamp> Guest"))

    def test_ctrl_c_while_the_answer_is_chosen_stops_before_it_is_shown_or_remembered(self):
        write_big_memory(self.folder)
        size = len(self.folder.read("CHATDATA.TXT"))
        terminal = self.terminal(shell="exec " + streamed(self))
        start_dialogue(terminal)
        terminal.type("apple river\r")
        terminal.wait_for(lambda: terminal.cursor() == (5, 0), "the line end after the typed line")
        terminal.type("\x03")
        terminal.wait_text(KEY_PROMPT)
        self.assertEqual(terminal.rows()[4:7], ["Guest> apple river", "*Break*", KEY_PROMPT])
        press_any_key(terminal, "\x1b[A")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(len(self.folder.read("CHATDATA.TXT")), size + len(b"---\r\n"))
        self.assertTrue(self.folder.read("chat.log").endswith(b"Guest> apple river\r\n"))

    def test_the_terminal_is_given_back_as_found_on_every_way_out(self):
        cases = [  # name, what ends the run, exit status, "*Break*" and the key prompt shown
            ("farewell", lambda t: t.type("bye\r"), 0, False),
            ("break", lambda t: t.type("hel\x03"), 0, True),
            ("error stop", lambda t: (os.remove(self.folder.path / "CHATDATA.TXT"), t.type("hello\r")), 255, True),
            ("SIGTERM", lambda t: typed(t, lambda: t.signal(signal.SIGTERM)), 128 + signal.SIGTERM,
             False),
            ("SIGHUP", lambda t: typed(t, lambda: t.signal(signal.SIGHUP)), 128 + signal.SIGHUP,
             False),
            ("Ctrl+\\", lambda t: typed(t, lambda: t.type("\x1c")), 128 + signal.SIGQUIT, False),
        ]
        for name, end, status, key_prompt in cases:
            with self.subTest(name):
                self.folder.write("CHATDATA.TXT", crlf("---"))
                terminal = self.terminal(shell=AROUND)
                start_dialogue(terminal)
                end(terminal)
                if key_prompt:
                    press_any_key(terminal)
                terminal.wait_text("status=")
                self.assertEqual(terminal.finish(), 0)
                self.assertIn(b"status=%d\r\n" % status, terminal.output)
                before, after = terminal.stty_lines()
                self.assertEqual(before, after)
                self.assertTrue(terminal.output.split(b"status=")[0].endswith(b"\x1b[0m"))
                shown = "\n".join(terminal.rows())
                self.assertEqual(KEY_PROMPT in shown, key_prompt)
                status_row = terminal.row(terminal.find_row("status="))
                self.assertTrue(status_row.startswith("status="), shown)
                if name in ("SIGTERM", "SIGHUP", "Ctrl+\\"):
                    self.assertIn("\nGuest> hel\nstatus=", shown)
                if name == "error stop":
                    self.assertIn("File not found in line 0 of module MELLORK  at address 1000:0035", shown)

    def test_ctrl_z_outside_a_read_gives_the_terminal_back_until_the_program_goes_on(self):
        write_big_memory(self.folder)
        run = streamed(self)
        terminal = self.terminal(shell='stty -g; %s; echo "stopped=$?"; stty -g; fg' % run, job_control=True)
        start_dialogue(terminal)
        terminal.type("apple river\r")
        terminal.wait_for(lambda: terminal.cursor() == (5, 0), "the line end after the typed line")
        terminal.type("\x1a")
        terminal.wait_text("stopped=%d" % (128 + signal.SIGTSTP))
        terminal.wait_for(lambda: len(terminal.stty_lines()) == 2, "the settings while stopped")
        before, stopped = terminal.stty_lines()
        self.assertEqual(before, stopped)
        # fg let it go on: the answer comes, then the prompt. The streamed passes take a while under
        # the sanitizers on a busy machine.
        terminal.wait_text("Mellork> ", timeout=300)
        terminal.wait_text("Guest>", timeout=60)
        tty = os.readlink("/proc/%d/fd/0" % terminal.program_pid())
        with open(tty) as stdin:
            during = subprocess.run(["stty", "-g"], stdin=stdin, capture_output=True).stdout.strip()
        self.assertNotEqual(during, before)  # the program's own settings are back
        terminal.type("bye\r")
        self.assertEqual(terminal.finish(), 0)


if __name__ == "__main__":
    unittest.main()
