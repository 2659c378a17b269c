"""SIGKILL at a few hundred random moments of a long dialogue: both files keep their old bytes and
whole lines only, and the next run starts as usual."""
import random
import signal
import sys
import unittest

from faults import STARTER, Files, crlf, dialogue, signal_at_moments

KILLS = 300


class KillTest(unittest.TestCase):
    def test_a_kill_at_any_moment_leaves_whole_lines_and_the_next_run_starts(self):
        files = Files(STARTER, crlf("an earlier run"))
        seed = random.randrange(1 << 30)
        moments = [random.Random(seed + i).uniform(0, 1.1) for i in range(KILLS)]

        def outcome(status, output):
            return {-signal.SIGKILL: "killed", 0: "finished"}.get(status)

        endings, failures = signal_at_moments(files, dialogue(30), signal.SIGKILL, moments, outcome)
        self.assertEqual(failures[:5], [], "seed %d" % seed)
        killed = [kept for ending, kept in endings if ending == "killed"]
        print("SIGKILL: %d kills, %d during the run; the memory had gained 0 to %d lines, %d distinct counts"
              % (KILLS, len(killed), max(killed, default=0), len(set(killed))), file=sys.stderr)
        self.assertGreater(len(killed), KILLS // 2, "most kills must fall inside the run")


if __name__ == "__main__":
    unittest.main()
