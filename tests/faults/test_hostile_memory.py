"""Hostile memories: lines of 40 KB to 16 MB, NUL bytes, an end mark 0x1A at every position around
the last 128 bytes, lone CR and LF. None crashes or hangs, every answer follows the line rules, and
no old byte of either file changes but those the append position allows."""
import unittest

from harness.faults import MEMORY, TRANSCRIPT, ChatFolder, appended, crlf, fixed_stamps, in_parallel

TYPED = crlf("Guest", "ping", "bye")


def remembered(data, lines):
    """The file after each line was appended on its own, the append position found anew."""
    for line in lines:
        data = appended(data, line)
    return data


class HostileMemoryTest(unittest.TestCase):
    def run_on(self, memory, typed=TYPED, transcript=None, timeout=120):
        folder = ChatFolder()
        self.addCleanup(folder.close)
        folder.write(MEMORY, memory)
        if transcript is not None:
            folder.write(TRANSCRIPT, transcript)
        run = folder.run(typed, timeout=timeout)
        self.assertEqual(run.status, 0, run.errors[-2000:])
        return run, folder

    def test_long_lines_are_read_matched_and_answered_whole(self):
        for size in (40 << 10, 1 << 20, 16 << 20):
            with self.subTest(size=size):
                long_line = (b"ab" * (size // 2))[:size - 6] + b" zebra"
                old = crlf("---", "ping", long_line, "pong")
                run, folder = self.run_on(old, crlf("Guest", "ping", "zebra", "bye"))
                self.assertIn(crlf(b"Mellork> " + long_line, "Guest> zebra", "Mellork> pong"), run.output)
                self.assertEqual(folder.read(MEMORY), old + crlf("---", "ping", long_line, "zebra", "pong"))

    def test_nul_bytes_are_dropped_from_the_lines(self):
        for count in (1, 100000):
            with self.subTest(count=count):
                old = crlf("---", b"\0" * count + b"ping", b"po\0ng")
                run, folder = self.run_on(old)
                self.assertIn(crlf("Mellork> pong"), run.output)
                self.assertEqual(folder.read(MEMORY), old + crlf("---", "ping", "pong"))

    def test_lone_line_ends_read_by_the_line_rules(self):
        cases = [
            (b"---\rping\rpong\r", b"pong"),            # CR alone ends a line
            (b"---\nping\npong\n", b""),                # LF alone does not: one line, a NUL ends it
            (b"---\r\nping\r\n\rpong\r\n", b""),        # an empty line between is a break
            (b"---\r\nping\n\rpong\r\n", b""),          # a CR right after a LF is a byte of the line
            (b"---\r\nping\r\npong", b"pong"),          # the unended last line is ended first
            (b"---\r\nping\r\npong\n", b"pong\n"),      # also after a LF, which the answer keeps
        ]
        for old, answer in cases:
            with self.subTest(memory=old):
                run, folder = self.run_on(old)
                self.assertIn(crlf(b"Mellork> " + answer), run.output)
                self.assertEqual(folder.read(MEMORY), remembered(old, [b"---", b"ping", answer]))

    def test_an_end_mark_at_every_position_around_the_last_128_bytes(self):
        memory = crlf("---", "ping", "pong", *("filler line %02d" % i for i in range(16)))
        transcript = crlf(*("an earlier transcript line %02d" % i for i in range(10)))
        stamp = b"---00-00-0000 00:00:00"
        said = [stamp + b" Guest", b"Guest> ping", b"Mellork> pong", stamp, b""]

        def run_with_marks(back):
            marked = [data[:-back] + b"\x1a" + data[len(data) - back + 1:] for data in (memory, transcript)]
            run, folder = self.run_on(marked[0], transcript=marked[1])
            expected = (remembered(marked[0], [b"---", b"ping", b"pong"]),
                        remembered(marked[1], said))
            got = (folder.read(MEMORY), fixed_stamps(folder.read(TRANSCRIPT)))
            return [] if got == expected and crlf("Mellork> pong") in run.output else [(back, got, expected)]

        failures = sum(in_parallel(run_with_marks, range(1, 141)), [])
        self.assertEqual(failures[:2], [])


if __name__ == "__main__":
    unittest.main()
