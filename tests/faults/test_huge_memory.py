"""A memory of ten million lines: one exchange is answered from its very end and nothing old changes.
Its own test, so that it runs beside the others; it takes a while under the sanitizers."""
import unittest

from harness.faults import MEMORY, ChatFolder, crlf

LINES = 10_000_000


class HugeMemoryTest(unittest.TestCase):
    def test_ten_million_lines_are_all_read_and_the_last_ones_answer(self):
        # Mostly empty lines, cheap to score; every thousandth one holds a word.
        filler = (b"ab\r\n" + b"\r\n" * 999) * (LINES // 1000 - 1)
        old = b"---\r\n" + filler + b"\r\n" * (LINES - 4 - filler.count(b"\n")) + crlf("ping", "pong", "last")
        self.assertEqual(old.count(b"\r\n"), LINES)
        folder = ChatFolder()
        self.addCleanup(folder.close)
        folder.write(MEMORY, old)
        run = folder.run(crlf("Guest", "ping", "bye"), timeout=900)
        self.assertEqual(run.status, 0, run.errors[-2000:])
        self.assertIn(crlf("Mellork> pong"), run.output)
        self.assertEqual(folder.read(MEMORY), old + crlf("---", "ping", "pong"))


if __name__ == "__main__":
    unittest.main()
