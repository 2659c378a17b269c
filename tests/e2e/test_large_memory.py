"""A memory of a quarter of a million lines: the index is still being built when the first answer is
asked, answers come from both ends of the memory, and a line appended over an end mark is read."""
import unittest

from harness import ChatFolder, crlf

FILLER = ["%d %d %d" % (i, i * 7919 % 10007, i % 97) for i in range(250000)]


class LargeMemoryAnswerTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)

    def test_answers_come_from_the_start_and_the_end_of_a_large_memory(self):
        memory = (["---", "where is the early question", "the early answer"] + FILLER
                  + ["where is the late question", "the late answer", "closing line"])
        self.folder.write("CHATDATA.TXT", crlf(*memory) + b"\x1a")
        run = self.folder.run(crlf("Guest", "Where is the LATE question?", "where is the early question", "bye"))
        self.assertEqual(run.status, 0)
        self.assertIn(crlf("Guest> Where is the LATE question?", "Mellork> the late answer",
                           "Guest> where is the early question", "Mellork> the early answer"), run.output)
        # The run's lines took the place of the end mark.
        self.assertTrue(self.folder.read("CHATDATA.TXT").endswith(crlf(
            "closing line", "---", "Where is the LATE question?", "the late answer",
            "where is the early question", "the early answer")))


if __name__ == "__main__":
    unittest.main()
