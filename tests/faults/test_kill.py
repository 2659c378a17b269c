"""SIGKILL at a few hundred random moments of a long dialogue: both files keep their old bytes and
whole lines only, but for the one tear Linux makes (a line cut at a page boundary, torn_by_kill),
and the next run starts as usual."""
import mmap
import random
import signal
import sys
import unittest

from harness.faults import (MEMORY, STARTER, TRANSCRIPT, ChatFolder, Files, crlf, dialogue,
                            next_run_failures, signal_at_moments, torn_by_kill)

KILLS = 300


class KillTest(unittest.TestCase):
    def test_a_kill_at_any_moment_leaves_whole_lines_and_the_next_run_starts(self):
        files = Files(STARTER, crlf("an earlier run"))
        seed = random.randrange(1 << 30)
        moments = [random.Random(seed + i).uniform(0, 1.1) for i in range(KILLS)]

        def outcome(status, output):
            return {-signal.SIGKILL: "killed", 0: "finished"}.get(status)

        endings, failures = signal_at_moments(files, dialogue(30), signal.SIGKILL, moments, outcome, tears=True)
        self.assertEqual(failures[:5], [], "seed %d" % seed)
        killed = [kept for ending, kept, _ in endings if ending == "killed"]
        torn = [name for _, _, names in endings for name in names]
        print("SIGKILL: %d kills, %d during the run; the memory had gained 0 to %d lines, %d distinct counts; "
              "%d files left with a line cut at a page boundary %s"
              % (KILLS, len(killed), max(killed, default=0), len(set(killed)), len(torn), torn), file=sys.stderr)
        self.assertGreater(len(killed), KILLS // 2, "most kills must fall inside the run")


PAGE = mmap.PAGESIZE
# Old lines ending past the first page, then new lines of which one crosses the second page
# boundary with its date and time.
BEFORE = crlf(*[b"OLD LINE %04d" % n for n in range(PAGE // 13)])
PADDING = b"P" * (2 * PAGE - len(BEFORE) - 12)
STAMPED = b"AT 23-12-2026 21:30:05 SAID"
CLEAN = BEFORE + crlf(PADDING, STAMPED, b"LAST")
CROSSING = CLEAN.index(STAMPED)


def clean_cut_at(offset, **changes):
    """The clean file cut at offset, with bytes changed at the given offsets before the cut."""
    cut = bytearray(CLEAN[:offset])
    for where, byte in changes.items():
        cut[int(where[1:])] = ord(byte)
    return bytes(cut)


class TearModelTest(unittest.TestCase):
    def test_only_a_new_line_cut_at_a_page_boundary_passes_as_torn(self):
        blanked = CLEAN.replace(b"23-12-2026 21:30:05", b"00-00-0000 00:00:00")
        self.assertTrue(0 < 2 * PAGE - CROSSING < len(b"AT 23-12-2026 21:30:05"), "the stamp crosses the boundary")
        stamped_is_old = CLEAN[:CLEAN.index(b"LAST")]
        cases = [
            ("cut at the boundary", BEFORE, clean_cut_at(2 * PAGE), True),
            ("a byte short of it", BEFORE, clean_cut_at(2 * PAGE - 1), False),
            ("a byte past it", BEFORE, clean_cut_at(2 * PAGE + 1), False),
            ("a changed byte of the line", BEFORE, clean_cut_at(2 * PAGE, **{"b%d" % (CROSSING + 1): "X"}), False),
            ("a changed byte of an earlier line", BEFORE, clean_cut_at(2 * PAGE, **{"b%d" % (PAGE - 5): "X"}), False),
            ("a changed digit of the stamp", BEFORE, clean_cut_at(2 * PAGE, **{"b%d" % (2 * PAGE - 1): "X"}), False),
            ("an old line cut at a boundary", BEFORE, clean_cut_at(PAGE), False),
            ("the last old line cut at a boundary", stamped_is_old, clean_cut_at(2 * PAGE), False),
            ("whole lines", BEFORE, clean_cut_at(CROSSING), False),
        ]
        for name, before, got, torn in cases:
            with self.subTest(name):
                self.assertIs(torn_by_kill(before, blanked, got), torn)

    def test_a_line_end_at_the_boundary_is_torn_only_between_cr_and_lf(self):
        for bytes_of_the_end_before_it, torn in ((1, True), (2, False)):
            with self.subTest(bytes_of_the_end_before_it):
                clean = BEFORE + crlf(b"P" * (2 * PAGE - len(BEFORE) - bytes_of_the_end_before_it), b"LAST")
                self.assertIs(torn_by_kill(BEFORE, clean, clean[:2 * PAGE]), torn)

    def test_the_next_run_ends_a_torn_line_before_its_own(self):
        folder = ChatFolder()
        try:
            Files(STARTER + crlf("---") + b"HALF A LI", crlf("an earlier run") + b"---23-12-20").put(folder.path)
            self.assertEqual(next_run_failures(folder, Files.of(folder.path)), [])
        finally:
            folder.close()


if __name__ == "__main__":
    unittest.main()
