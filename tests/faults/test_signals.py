"""SIGINT, SIGTERM and SIGHUP at random moments of a long dialogue. SIGINT is the break stop:
"*Break*" and status 0. SIGTERM and SIGHUP end the run with status 128 + the signal. A signal that
comes before the program has taken it over ends it by its default action, with nothing shown. Every
ending keeps whole lines. The same signals act at once where the program waits: on standard input
that keeps sending bytes that end no line, and on the memory's lock held by another process."""
import fcntl
import random
import signal
import subprocess
import sys
import time
import unittest

from harness.faults import (MEMORY, STARTER, TRANSCRIPT, ChatFolder, Files, crlf, dialogue,
                            signal_at_moments, start)

RUNS = 60


def moments(seed):
    return [random.Random(seed + i).uniform(0, 1.1) for i in range(RUNS)]


def break_outcome(status, output):
    if status == 0 and output.endswith(b"*Break*"):
        return "break"
    if status == 0 and output.endswith(crlf("Guest> bye")):
        return "finished"
    # A signal before the program took it over ends it before it wrote anything.
    if status == -signal.SIGINT and output == b"":
        return "before the handler"
    return None


def termination_outcome(signum, default_action_allowed=True):
    endings = {128 + signum: "stopped", 0: "finished"}
    if default_action_allowed:
        endings[-signum] = "default action"

    def outcome(status, output):
        # As for SIGINT: the program takes the signal over before it shows anything.
        if status == -signum and output == b"":
            return "before the handler"
        return endings.get(status)
    return outcome


# Each signal, the status it ends the program with, and what it shows last.
WAITING_SIGNALS = [(signal.SIGINT, 0, b"*Break*"), (signal.SIGTERM, 143, b""),
                   (signal.SIGHUP, 129, b"")]


def wait_for_file(folder, name):
    deadline = time.monotonic() + 30
    while not folder.exists(name) and time.monotonic() < deadline:
        time.sleep(0.01)


class SignalTest(unittest.TestCase):
    def setUp(self):
        self.files = Files(STARTER, crlf("an earlier run"))

    def run_signalled(self, signum, outcome):
        seed = random.randrange(1 << 30)
        endings, failures = signal_at_moments(self.files, dialogue(30), signum, moments(seed), outcome)
        self.assertEqual(failures[:5], [], "seed %d" % seed)
        counts = {ending: [e for e, *_ in endings].count(ending) for ending, *_ in endings}
        print("%s: %d runs, %s" % (signal.Signals(signum).name, RUNS, counts), file=sys.stderr)
        return counts

    def test_sigint_at_any_moment_is_the_break_stop(self):
        counts = self.run_signalled(signal.SIGINT, break_outcome)
        self.assertGreater(counts.get("break", 0), RUNS // 2)

    def test_sigterm_and_sighup_at_any_moment_keep_whole_lines(self):
        for signum in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signum):
                self.run_signalled(signum, termination_outcome(signum))

    def test_sigterm_and_sighup_end_with_128_plus_the_signal(self):
        for signum in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signum):
                counts = self.run_signalled(signum, termination_outcome(signum, default_action_allowed=False))
                self.assertGreater(counts.get("stopped", 0), RUNS // 2)


class WaitingSignalTest(unittest.TestCase):
    """Where the program waits, a signal must not wait with it: the run ends within seconds, while
    the bytes keep coming or the lock stays taken, with nothing more written."""

    def run_until_signalled(self, folder, signum, stdin, ready):
        process = start(folder, stdin=stdin)
        self.addCleanup(process.kill)
        ready()
        process.send_signal(signum)
        try:
            output, _ = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("%s was not acted on within 10 seconds" % signal.Signals(signum).name)
        return process.returncode, output

    def test_signals_act_while_standard_input_sends_bytes_that_end_no_line(self):
        for signum, status, shown in WAITING_SIGNALS:
            with self.subTest(signal=signum.name):
                folder = ChatFolder()
                self.addCleanup(folder.close)

                def at_the_prompt():
                    wait_for_file(folder, TRANSCRIPT)
                    time.sleep(0.5)
                with open("/dev/zero", "rb") as zero:
                    ended = self.run_until_signalled(folder, signum, zero, at_the_prompt)
                self.assertEqual(ended[0], status)
                self.assertTrue(ended[1].endswith(b"Enter your name: " + shown), ended[1][-100:])
                self.assertEqual(Files.of(folder.path).data, {MEMORY: crlf("---"), TRANSCRIPT: b""})

    def test_signals_act_while_another_process_holds_the_memorys_lock(self):
        for signum, status, shown in WAITING_SIGNALS:
            with self.subTest(signal=signum.name):
                folder = ChatFolder()
                self.addCleanup(folder.close)
                folder.write(MEMORY, STARTER)
                with open(folder.path / MEMORY, "rb") as held:
                    fcntl.flock(held, fcntl.LOCK_EX)
                    ended = self.run_until_signalled(folder, signum, subprocess.DEVNULL,
                                                     lambda: time.sleep(1))
                self.assertEqual(ended, (status, shown))
                self.assertEqual(Files.of(folder.path).data, {MEMORY: STARTER, TRANSCRIPT: None})


if __name__ == "__main__":
    unittest.main()
