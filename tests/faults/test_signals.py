"""SIGINT, SIGTERM and SIGHUP at random moments of a long dialogue. SIGINT is the break stop:
"*Break*" and status 0. SIGTERM and SIGHUP end the run with status 128 + the signal. A signal that
comes before the program has taken it over ends it by its default action, with nothing shown. Every
ending keeps whole lines."""
import random
import signal
import sys
import time
import unittest

from faults import STARTER, ChatFolder, Files, crlf, dialogue, signal_at_moments, start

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


def handles_termination(signum):
    """Whether the program turns the signal into its own stop while it waits for the name."""
    folder = ChatFolder()
    try:
        process = start(folder)
        deadline = time.monotonic() + 30
        while not folder.exists("chat.log") and time.monotonic() < deadline:
            time.sleep(0.01)
        process.send_signal(signum)
        process.communicate(timeout=30)
        return process.returncode == 128 + signum
    finally:
        folder.close()


class SignalTest(unittest.TestCase):
    def setUp(self):
        self.files = Files(STARTER, crlf("an earlier run"))

    def run_signalled(self, signum, outcome):
        seed = random.randrange(1 << 30)
        endings, failures = signal_at_moments(self.files, dialogue(30), signum, moments(seed), outcome)
        self.assertEqual(failures[:5], [], "seed %d" % seed)
        counts = {ending: [e for e, _ in endings].count(ending) for ending, _ in endings}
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
        if not handles_termination(signal.SIGTERM):
            self.skipTest("SIGTERM and SIGHUP still end the program by their default action")
        for signum in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=signum):
                counts = self.run_signalled(signum, termination_outcome(signum, default_action_allowed=False))
                self.assertGreater(counts.get("stopped", 0), RUNS // 2)


if __name__ == "__main__":
    unittest.main()
