"""A line being edited in real tmux, which wraps rows again when its window changes width: after
each resize the prompt stands once and the line whole, and Enter takes the line as typed."""
import shutil
import subprocess
import time
import unittest

from harness import PROGRAM, ChatFolder
from harness.terminal import terminal_env

PROMPT = "Guest> "


@unittest.skipIf(shutil.which("tmux") is None, "tmux is not installed")
class TmuxResizeTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        self.socket = str(self.folder.path / "tmux.socket")
        kill = self.tmux_command("kill-server")
        self.addCleanup(lambda: subprocess.run(kill, capture_output=True))
        folder = str(self.folder.path)
        self.tmux("new-session", "-d", "-x", "40", "-y", "20", "-c", folder, PROGRAM)

    def tmux_command(self, *args):
        return ["tmux", "-S", self.socket, "-f", "/dev/null", *args]

    def tmux(self, *args):
        return subprocess.run(self.tmux_command(*args), env=terminal_env(TMUX=None), check=True,
                              capture_output=True, text=True).stdout

    def logical_lines(self):
        """The pane with its history, each wrapped row joined to the row it wraps from."""
        return self.tmux("capture-pane", "-p", "-J", "-S", "-").rstrip("\n").split("\n")

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                pane = "\n".join(self.logical_lines())
                raise AssertionError("no %s in the pane:\n%s" % (what, pane))
            time.sleep(0.05)

    def typed_rows(self):
        return [line.rstrip() for line in self.logical_lines() if line.startswith(PROMPT.rstrip())]

    def shows(self, text):
        return any(text in line for line in self.logical_lines())

    def test_a_line_over_three_rows_stays_whole_under_its_prompt_as_the_width_changes(self):
        self.wait_for(lambda: self.shows("Enter your name:"), "name prompt")
        self.tmux("send-keys", "-l", "Guest\r")
        self.wait_for(lambda: "Hi.." in self.logical_lines(), "greeting")
        line = " ".join("word%02d" % i for i in range(14))  # 7 + 97 columns: three rows of 40
        self.tmux("send-keys", "-l", line)
        self.wait_for(lambda: self.typed_rows() == [PROMPT + line], "typed line")
        # A key typed after each resize shows once the program has drawn the line again, which
        # it does for the resize and the key at once.
        for width, key in ((25, "!"), (60, "?"), (30, ".")):
            self.tmux("resize-window", "-x", str(width))
            window_width = lambda: self.tmux("display-message", "-p", "#{window_width}").strip()
            self.wait_for(lambda: window_width() == str(width), "width %d" % width)
            time.sleep(0.2)  # the resize's signal is taken before the key
            line += key
            self.tmux("send-keys", "-l", key)
            what = "the line at width %d" % width
            self.wait_for(lambda: self.typed_rows() == [PROMPT + line], what, timeout=10)
        self.tmux("send-keys", "Enter")
        self.wait_for(lambda: self.shows("Mellork>"), "answer")
        self.tmux("send-keys", "-l", "bye\r")
        deadline = time.monotonic() + 30
        running = lambda: subprocess.run(self.tmux_command("has-session"), capture_output=True)
        while running().returncode == 0:
            self.assertLess(time.monotonic(), deadline, "the program goes on after bye")
            time.sleep(0.05)
        log = (self.folder.path / "chat.log").read_bytes()
        self.assertIn(b"\r\nGuest> " + line.encode() + b"\r\n", log)


if __name__ == "__main__":
    unittest.main()
