"""What the end-to-end, fault, DOS and Windows suites share. This module runs the built chat program
in a temporary folder with redirected standard input and output; every test gives the program its
own standard input. Texts in the files are code page 866 bytes.

The rest of the package: fixtures (the memories the tests start from), terminal (the program on a
pseudo-terminal), tool (runs of mellork-memory), faults (a dialogue run with a fault injected and
the check of the files it left) and dosbox (runs of MELLORK.COM in DOSBox).
"""
import atexit
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

PROGRAM = os.environ.get("MELLORK", str(pathlib.Path(__file__).resolve().parents[2] / "build" / "bin" / "mellork"))
# A cross-built program runs through its emulator, such as wine for the Windows build.
RUNNER = shlex.split(os.environ.get("MELLORK_RUNNER", ""))
SOURCE = pathlib.Path(os.environ.get("MELLORK_SOURCE", pathlib.Path(__file__).resolve().parents[2]))
# Each test process gets a cache folder of its own, so that no test meets another's kept index nor
# touches the user's home; every program the tests start inherits it.
CACHE = tempfile.mkdtemp(prefix="mellork-cache-")
atexit.register(shutil.rmtree, CACHE, ignore_errors=True)
os.environ["XDG_CACHE_HOME"] = CACHE
MEMORY = "CHATDATA.TXT"
TRANSCRIPT = "chat.log"
STAMP = rb"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d"
# How many programs the tests that fan out run at once.
WORKERS = min(8, len(os.sched_getaffinity(0)))


def crlf(*lines):
    """The bytes of text lines each ended by CR LF; str lines are taken as code page 866."""
    return b"".join((line.encode("cp866") if isinstance(line, str) else line) + b"\r\n" for line in lines)


def report(number, message):
    """The error stop's report as it reaches standard output."""
    return b"\r\n%s in line 0 of module MELLORK  at address 1000:%04X\r\n" % (message.encode(), number)


def command(args):
    """The command that runs the program with the arguments.

    A Windows program reads one raw command line. Wine would quote each argument that holds a blank,
    so under a runner the arguments go through cmd /s /c, which hands the line over as typed.
    """
    if not RUNNER:
        return [PROGRAM, *args]
    if not args:
        return [*RUNNER, PROGRAM]
    program = "Z:" + os.path.abspath(PROGRAM).replace("/", "\\")
    if " " in program:
        raise ValueError("the runner needs a program path without blanks: " + program)
    return [*RUNNER, "cmd", "/s", "/c", " ".join([program, *args])]


class Run:
    def __init__(self, completed):
        self.status = completed.returncode
        self.output = completed.stdout
        self.errors = completed.stderr


class ChatFolder:
    """A temporary working folder for the program."""

    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="mellork-")
        self.path = pathlib.Path(self._dir.name)

    def close(self):
        self._dir.cleanup()

    def write(self, name, data):
        (self.path / name).write_bytes(data)

    def read(self, name):
        return (self.path / name).read_bytes()

    def exists(self, name):
        return os.path.lexists(self.path / name)

    def run(self, typed=b"", args=(), locale="C", timeout=120):
        """Runs the program with the typed bytes as standard input."""
        completed = subprocess.run(command(args), input=typed, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=self.path, env=environment(locale), timeout=timeout)
        return Run(completed)


class FolderTest(unittest.TestCase):
    """A test in chat folders of its own, made by chat_folder: a suite that runs these tests on
    another build gives its own folder class."""

    chat_folder = ChatFolder

    def setUp(self):
        self.folder = self.new_folder()

    def new_folder(self):
        """One more chat folder, removed after the test."""
        folder = self.chat_folder()
        self.addCleanup(folder.close)
        return folder


def environment(locale="C", **extra):
    """The caller's environment with only the given locale, and any extra variables."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["LC_ALL"] = locale
    env.update(extra)
    return env


def without_stamps(data):
    """The transcript with every date and time replaced by a fixed text, for exact comparison."""
    return re.sub(STAMP, b"<stamp>", data)


def without_room_for_an_index(test):
    """The start of a command that runs the program, named after it, seeing almost no free memory: its
    own /proc/meminfo in a private mount namespace. The program then answers by the streamed passes,
    which read the whole memory in every exchange; the test skips where no such namespace may be made."""
    meminfo = tempfile.NamedTemporaryFile("w", prefix="meminfo-")
    test.addCleanup(meminfo.close)
    meminfo.write("MemTotal: 65536 kB\nMemFree: 4 kB\nMemAvailable: 4 kB\n")
    meminfo.flush()
    prefix = ["unshare", "-m", "/bin/sh", "-c", 'mount --bind "$1" /proc/meminfo && shift && exec "$@"', "sh",
              meminfo.name]
    if subprocess.run(prefix + ["true"], capture_output=True).returncode != 0:
        test.skipTest("no private mount namespace may be made here")
    return prefix
