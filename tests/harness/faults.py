"""What the fault suite shares: a scripted dialogue over the starter memory, runs of the built program
with one fault injected, and the check that both files kept their old bytes and gained whole lines only.

A run is deterministic up to its fault, so a faulted run must leave each file in one of the states
the clean run of the same dialogue took it through, line by line (transcripts compared without their
dates and times).
"""
import concurrent.futures
import mmap
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

# The fault tests take the harness's names from here too.
from harness import (MEMORY, PROGRAM, SOURCE, STAMP, TRANSCRIPT, WORKERS, ChatFolder,  # noqa: F401
                     crlf, environment, report, without_stamps)
from harness.fixtures import STARTER

FILES = (MEMORY, TRANSCRIPT)
REPORT = re.compile(rb"\r\n[^\r\n]+ in line 0 of module MELLORK  at address 1000:00([0-9A-F]{2})\r\n\Z")
# How often a run signalled too late for its moment is timed again (signal_at_moments).
RETIMINGS = 2


def program_for_other_users():
    """A copy of the program in a folder anyone may enter, since the build folder need not be; gives
    the folder (to clean up) and the program's path."""
    folder = tempfile.TemporaryDirectory(prefix="mellork-bin-")
    os.chmod(folder.name, 0o755)
    return folder, shutil.copy(PROGRAM, folder.name)


def as_user(uid):
    """The prefix that runs a command as that user when the suite runs as root; else none."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "--"]


def dialogue(exchanges, name="Guest", first=0):
    """Typed bytes: the name (None: none, as when it is given as an argument), user lines taken from
    the starter memory from its line number first on, and the farewell."""
    said = [line for line in STARTER.split(b"\r\n") if line and line != b"---"]
    return crlf(*([name.encode()] if name else []), *said[first::7][:exchanges], b"bye")


def reported_error(output):
    """The error number of the report that ends the output, or None."""
    match = REPORT.search(output)
    return int(match.group(1), 16) if match else None


def in_parallel(function, items):
    """Calls the function for every item on a few threads; each call runs its own program."""
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        return list(pool.map(function, items))


class Files:
    """The bytes of both files; a missing file is None."""

    def __init__(self, memory=None, transcript=None):
        self.data = {MEMORY: memory, TRANSCRIPT: transcript}

    @classmethod
    def of(cls, path):
        """The files in the folder at path."""
        return cls(*((path / name).read_bytes() if (path / name).exists() else None for name in FILES))

    def put(self, path):
        for name, data in self.data.items():
            if data is not None:
                (path / name).write_bytes(data)


def stages_of(before, clean):
    """Every state the clean run's lines take a file through: the old file, or the clean file cut
    after one of its new lines. A line written over an end mark cuts the file after itself, so no
    old byte after the mark outlives the first line."""
    start = len(os.path.commonprefix([before, clean]))
    return {before} | {clean[:m.end()] for m in re.finditer(rb"\r\n", clean) if m.end() > start}


def torn_by_kill(before, clean, got):
    """Whether got is the state a SIGKILL inside one write can leave: Linux checks for a fatal signal
    between the pages a write copies, so a line crossing a page boundary of the file may end there,
    and no program can prevent it. That is the clean run's lines up to one of its new lines, then a
    part of the next ending exactly at a page boundary. Stamps are blanked in clean but not in got."""
    before, cut = fixed_stamps(before), len(got)
    if cut == 0 or cut % mmap.PAGESIZE or cut >= len(clean) or got.endswith(b"\r\n"):
        return False
    line_end = clean.find(b"\r\n", cut - 1) + 2
    completed = fixed_stamps(got + clean[cut:line_end])
    return completed != before and completed in stages_of(before, clean)


def append_position(data):
    """At the first end mark among the last 128 bytes, or else at the end."""
    mark = data.find(b"\x1a", max(0, len(data) - 128))
    return mark if mark >= 0 else len(data)


def reader_place(data):
    """Where the line reader stands after the bytes: "start" of a line, "cr" right after a CR that
    ended a line (a LF there would belong to it), "line" inside an unended line, "lf" right after a
    LF inside one (a CR there would be a byte of the line). Only the last run of CR and LF tells."""
    rest = data.rstrip(b"\r\n")
    place = "line" if rest else "start"
    for byte in data[len(rest):]:
        if byte == 13:
            place = "line" if place == "lf" else "cr"
        else:
            place = "start" if place == "cr" else "lf"
    return place


def appended(data, line):
    """The file after the line was appended: at the append position, the file cut after the line.
    An unended last line is ended first, and a NUL, which reading drops, keeps a CR or a LF from
    joining the wrong line."""
    position = append_position(data)
    place = reader_place(data[:position])
    prefix = {"start": b"", "line": b"\r\n", "lf": b"\0\r\n",
              "cr": b"\0" if line.startswith(b"\n") else b""}[place]
    return data[:position] + prefix + line + (b"\0" if line.endswith(b"\n") else b"") + b"\r\n"


def fixed_stamps(data):
    """The transcript with every date and time replaced by one of the same length."""
    return re.sub(STAMP, b"00-00-0000 00:00:00", data)


def lines_added(before, after):
    """How many lines a file gained."""
    return (after or b"")[len(before or b""):].count(b"\r\n")


def new_lines(data, old):
    """The lines appended to old, which data must start with and end a line."""
    assert data.startswith(old) and data.endswith(b"\r\n"), data[-100:]
    return data[len(old):].split(b"\r\n")[:-1]


# Appends a line to the file with the shell's >>, which takes no lock, as fast as it can until a
# file "stop" appears; then writes down how many it appended. No line of the dialogue holds its
# words, so it is never an answer.
OUTSIDE_LINE = b"QZXV OUTSIDE"
OUTSIDE_APPENDER = r"""
i=0
while [ ! -e stop ]; do printf 'QZXV OUTSIDE\r\n' >> "$1"; i=$((i + 1)); done
echo $i > appended
"""


class Reference:
    """The files before a dialogue and after its clean run, which every faulted run is held against."""

    def __init__(self, before, clean):
        self.before = before
        self.clean = clean

    @classmethod
    def of(cls, files, typed, timings=1):
        """The clean run of the typed dialogue on the files; its duration is the shortest of timings runs,
        the one least slowed down by whatever else the machine is doing."""
        reference, durations = None, []
        for _ in range(timings):
            folder = ChatFolder()
            try:
                files.put(folder.path)
                started = time.monotonic()
                run = folder.run(typed)
                durations.append(time.monotonic() - started)
                assert run.status == 0, (run.status, run.output[-300:], run.errors[-2000:])
                reference = reference or cls(files, Files.of(folder.path))
            finally:
                folder.close()
        reference.duration = min(durations)
        return reference

    def torn(self, after):
        """The files that a SIGKILL left with a line cut at a page boundary (torn_by_kill)."""
        return [name for name in FILES
                if torn_by_kill(self.before.data[name] or b"", fixed_stamps(self.clean.data[name]),
                                after.data[name] or b"")]

    def failures(self, after, torn=()):
        """What is wrong with the files after a faulted run: a list of texts, empty when all is well.
        The files named in torn were checked by torn_by_kill."""
        found = []
        for name in FILES:
            if name in torn:
                continue
            got = fixed_stamps(after.data[name] or b"")
            if got not in stages_of(self.before.data[name] or b"", fixed_stamps(self.clean.data[name])):
                found.append("%s is not its old bytes and whole lines of the clean run: ...%r" % (name, got[-120:]))
        return found


def wait_for(process, timeout=60):
    """Output, errors and status of a started program, which must end within the timeout."""
    output, errors = process.communicate(timeout=timeout)
    return output, errors, process.returncode


def start(folder, args=(), env=None, **popen):
    return subprocess.Popen([PROGRAM, *args], cwd=folder.path, env=env or environment(),
                            stdin=popen.pop("stdin", subprocess.PIPE), stdout=popen.pop("stdout", subprocess.PIPE),
                            stderr=popen.pop("stderr", subprocess.PIPE), **popen)


def signalled(files, typed, signum, delay):
    """Starts the dialogue in a new folder holding the files and sends the signal after the delay.
    Also gives the run's duration when it ended before the signal was sent, else None."""
    folder = ChatFolder()
    files.put(folder.path)
    started = time.monotonic()
    process = start(folder)
    sent = threading.Event()

    def send():
        process.send_signal(signum)
        sent.set()
    timer = threading.Timer(delay, send)
    timer.start()
    output, errors = process.communicate(typed, timeout=120)
    timer.cancel()
    timer.join()
    unsignalled = None if sent.is_set() else time.monotonic() - started
    return folder, output, errors, process.returncode, unsignalled


def next_run_failures(folder, before):
    """A run after a fault must start as usual and add its separator and a three-line transcript,
    ending a torn last line first."""
    run = folder.run(crlf("Next", "bye"))
    after = Files.of(folder.path)
    if run.status != 0 or not run.output.startswith(b"Mellork build #"):
        return ["the next run ended with %d: %r" % (run.status, run.output[-200:])]
    if after.data[MEMORY] != appended(before.data[MEMORY] or b"", b"---"):
        return ["the next run did not add exactly its separator to the memory"]
    unended = reader_place(before.data[TRANSCRIPT] or b"") == "line"
    if lines_added(before.data[TRANSCRIPT], after.data[TRANSCRIPT]) != 3 + unended:
        return ["the next run did not add its three transcript lines"]
    return []


def signal_at_moments(files, typed, signum, moments, outcome, tears=False):
    """Runs the dialogue once per moment, a fraction of its clean run's duration, and signals it then.
    outcome(status, output) names how a run ended, or gives None when that ending is wrong. With
    tears (for SIGKILL only) a line cut at a page boundary passes (torn_by_kill).
    Returns each run's ending, the lines its memory gained and the files left torn, and the failures."""
    reference = Reference.of(files, typed, timings=5)

    def attempt(delay):
        folder, output, errors, status, unsignalled = signalled(files, typed, signum, delay)
        try:
            ending = outcome(status, output)
            after = Files.of(folder.path)
            torn = reference.torn(after) if tears else []
            found = reference.failures(after, torn) + next_run_failures(folder, after)
            if ending is None:
                found.append("ended with status %d, output ...%r, errors %r" % (status, output[-200:], errors[-500:]))
            found = ["after %.3f s: %s" % (delay, text) for text in found]
            return ending, lines_added(files.data[MEMORY], after.data[MEMORY]), torn, found, unsignalled
        finally:
            folder.close()

    # The clean run was timed on a machine that may be busier or idler now. A run that ended before
    # its signal though its moment lies inside the run has just shown how long a run takes now: it
    # goes again at the same moment of that duration. Every attempt's files are checked.
    def once(moment):
        delay, failures = moment * reference.duration, []
        for _ in range(RETIMINGS + 1):
            ending, kept, torn, found, unsignalled = attempt(delay)
            failures += found
            if unsignalled is None or moment >= 1:
                break
            delay = moment * unsignalled
        return ending, kept, torn, failures

    results = in_parallel(once, moments)
    failures = [text for *_, found in results for text in found]
    return [result[:3] for result in results], failures


def namespace_prefix():
    """The command that gives a shell its own mount namespace in which it may mount a tmpfs, or None."""
    with tempfile.TemporaryDirectory() as mount_point:
        for prefix in (["unshare", "-m"], ["unshare", "-rm"]):
            if shutil.which(prefix[0]) and subprocess.run(
                    prefix + ["sh", "-c", 'mount -t tmpfs -o size=4k tmpfs "$1"', "sh", mount_point],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return prefix
    return None
