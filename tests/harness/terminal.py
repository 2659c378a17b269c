"""Runs the built chat program on a pseudo-terminal, with pyte as the screen, for the terminal tests.

The program gets the pseudo-terminal as its standard input and output (or one of them, through a shell
that redirects the other). Texts in the files are code page 866 bytes; the terminal speaks UTF-8.
"""
import os
import re
import time

import pexpect
import pyte

from harness import PROGRAM, RUNNER, environment

KEY_PROMPT = "Hit any key to return to system"
STTY_LINE = rb"[0-9a-f]+(?::[0-9a-f]+){10,}"


def terminal_env(**changes):
    """The harness's environment in a UTF-8 locale on an xterm with no colour preference; a change to
    None removes the variable."""
    env = environment("C.UTF-8", TERM="xterm")
    env.pop("NO_COLOR", None)
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class Terminal:
    """The program on a pseudo-terminal of the given size. shell, when given, is a /bin/sh script that
    runs the program as "$0" "$@"; job_control runs that shell with job control, as a login shell would."""

    def __init__(self, folder, args=(), env=None, rows=24, columns=80, shell=None, job_control=False):
        if shell is None:
            command, *argv = [*RUNNER, PROGRAM, *args]
        else:
            command, argv = "/bin/sh", (["-m"] if job_control else []) + ["-c", shell, *RUNNER, PROGRAM, *args]
        self.child = pexpect.spawn(command, argv, cwd=str(folder.path), env=env or terminal_env(),
                                   dimensions=(rows, columns))
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.through_shell = shell is not None
        self.pid = None
        self.output = b""

    def close(self):
        if self.child.isalive():
            self.child.close(force=True)

    def pump(self, seconds=0.05):
        """Takes what the program wrote within the time into the screen."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                data = self.child.read_nonblocking(65536, timeout=max(0.0, deadline - time.monotonic()))
            except pexpect.TIMEOUT:
                return
            except pexpect.EOF:
                return
            self.output += data
            self.stream.feed(data)

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("no %s on the screen:\n%s" % (what, "\n".join(self.rows())))
            self.pump()

    def wait_text(self, text, timeout=30):
        self.wait_for(lambda: text in "\n".join(self.rows()), repr(text), timeout)

    def type(self, keys):
        self.child.send(keys)

    def rows(self):
        return [line.rstrip() for line in self.screen.display]

    def row(self, y):
        return self.rows()[y]

    def find_row(self, text):
        return next(y for y, line in enumerate(self.rows()) if text in line)

    def colours(self, y, length):
        """The (foreground, bold, background) of the first length cells of row y."""
        return {(c.fg, c.bold, c.bg) for c in (self.screen.buffer[y][x] for x in range(length))}

    def cursor(self):
        return self.screen.cursor.y, self.screen.cursor.x

    def resize(self, rows, columns):
        self.child.setwinsize(rows, columns)
        self.screen.resize(rows, columns)

    def program_pid(self):
        """The program's process: the child itself, or the shell's child."""
        if not self.through_shell:
            return self.child.pid
        if self.pid is None:
            self.pid = self.find_program()
        return self.pid

    def find_program(self):
        for _ in range(200):
            for entry in os.listdir("/proc"):
                if entry.isdigit():
                    try:
                        with open("/proc/%s/stat" % entry) as stat:
                            fields = stat.read().rsplit(")", 1)[1].split()
                    except OSError:
                        continue
                    if int(fields[1]) == self.child.pid:
                        return int(entry)
            time.sleep(0.05)
        raise AssertionError("the shell started no program")

    def signal(self, number):
        os.kill(self.program_pid(), number)

    def finish(self, timeout=60):
        """Waits for the end and returns the exit status (128 + the signal when killed by one)."""
        deadline = time.monotonic() + timeout
        while self.child.isalive() and time.monotonic() < deadline:
            self.pump(0.1)
        self.pump(0.1)
        self.child.close()
        return self.child.exitstatus if self.child.signalstatus is None else 128 + self.child.signalstatus

    def stty_lines(self):
        """The terminal settings that the shell printed with stty -g, in order."""
        return re.findall(STTY_LINE, self.output)


def press_any_key(terminal, key="x", timeout=30):
    """Answers the key prompt. Keys typed during its pause are thrown away, so the key is pressed
    until the program has taken one."""
    terminal.wait_text(KEY_PROMPT)
    deadline = time.monotonic() + timeout
    before = len(terminal.output)
    while len(terminal.output) == before and terminal.child.isalive() and time.monotonic() < deadline:
        try:
            terminal.type(key)
        except OSError:  # the program took the key before and has ended
            return
        terminal.pump(0.3)


def start_dialogue(terminal, name="Guest"):
    terminal.wait_text("Enter your name:")
    terminal.type(name + "\r")
    terminal.wait_text("Hi..")

