"""The whole dialogue with redirected input and output: screens, the memory file and the transcript."""
import unittest

from harness import FolderTest, crlf, without_stamps
from harness.fixtures import PREPARED

START = crlf("Mellork build #97, compiled on 09.03.03")
GREETING = crlf("<<TO EXIT, ENTER BYE>>", "Hi..")


class DialogueTest(FolderTest):
    def test_two_runs_grow_the_memory_as_in_the_worked_example(self):
        self.folder.write("CHATDATA.TXT", crlf(*PREPARED))
        first = self.folder.run(crlf("Guest", "Hello", "Fine, what is your name?", "Where do you live?", "bye"))
        second = self.folder.run(crlf("Guest", "Are you there?", "Good morning", "Quick brown fox", "quit"))
        self.assertEqual((first.status, second.status), (0, 0))
        expected = PREPARED + [
            "---", "Hello", "Hi! How are you?", "Fine, what is your name?", "I have no name yet.",
            "Where do you live?", "In a box.",
            "---", "Are you there?", "Fine. What is your name?", "Good morning", "Hi! How are you?",
            "Quick brown fox", ""]
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf(*expected))
        self.assertIn(crlf("Guest> Where do you live?", "Mellork> In a box."), first.output)
        self.assertIn(crlf("Guest> Quick brown fox", "Mellork> "), second.output)

    def test_the_example_run_shows_and_logs_every_line(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "Hello there", "Hello! How are you?"))
        self.folder.write("chat.log", crlf("an earlier run"))
        run = self.folder.run(crlf("Guest One", "hello there", "", "bye"))
        self.assertEqual(run.status, 0)
        self.assertEqual(run.output, START + crlf("Enter your name: Guest One") + GREETING + crlf(
            "Guest> hello there", "Mellork> Hello! How are you?", "Guest> ", "Guest> bye"))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf(
            "an earlier run", "---<stamp> Guest One", "Guest> hello there", "Mellork> Hello! How are you?",
            "Guest> ", "---<stamp>", ""))

    def test_a_first_line_farewell_leaves_a_lone_separator_and_an_empty_transcript(self):
        for word in ["bye", "Bye", "bYE", "quit", "Exit", "end"]:
            with self.subTest(word=word):
                folder = self.new_folder()
                run = folder.run(crlf("", word))
                self.assertEqual(run.status, 0)
                self.assertEqual(folder.read("CHATDATA.TXT"), crlf("---"))
                self.assertEqual(without_stamps(folder.read("chat.log")), crlf("---<stamp> ", "---<stamp>", ""))
                self.assertTrue(run.output.endswith(crlf("User> " + word)))

    def test_blank_and_empty_entries_are_logged_bare_and_never_answered(self):
        run = self.folder.run(crlf("  Guest", "", "   ", "  hello  ", "bye ", "end"))
        self.assertEqual(run.status, 0)
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf("---", "hello", "", "bye", ""))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf(
            "---<stamp>   Guest", "User> ", "User> ", "User> hello", "Mellork> ", "User> bye",
            "Mellork> ", "---<stamp>", ""))

    def test_a_name_from_the_command_line_is_taken_in_capitals(self):
        run = self.folder.run(crlf("exit"), args=["  guest", "one  "])
        self.assertEqual(run.output, START + GREETING + crlf("GUEST> exit"))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf("---<stamp> GUEST ONE", "---<stamp>", ""))

    def test_a_typed_name_keeps_its_case_and_loses_trailing_blanks(self):
        self.folder.run(crlf("Guest One   ", "hi", "bye"))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf(
            "---<stamp> Guest One", "Guest> hi", "Mellork> ", "---<stamp>", ""))

    def test_a_typed_end_mark_becomes_a_blank_and_nul_bytes_are_dropped(self):
        self.folder.run(b"Guest\r\nab\x1acd\r\n\0\0\r\nh\0i\r\nbye\r\n")
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf("---", "ab cd", "", "hi", ""))
        # A line of NUL bytes alone is an empty entry, logged bare and never remembered.
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf(
            "---<stamp> Guest", "Guest> ab cd", "Mellork> ", "Guest> ", "Guest> hi", "Mellork> ",
            "---<stamp>", ""))

    def test_an_end_mark_in_a_command_line_name_becomes_a_blank(self):
        self.folder.run(b"bye\r\n", args=["x\x1ay"])
        self.folder.run(b"bye\r\n", args=["next"])
        self.assertTrue(without_stamps(self.folder.read("chat.log")).startswith(crlf("---<stamp> X Y", "---<stamp>", "")))

    def test_lone_line_feeds_end_lines_and_long_lines_are_cut_at_255_bytes(self):
        self.folder.run(b"Guest\n" + b"x" * 300 + b"\nbye\n")
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf("---", "x" * 255, ""))


class LargeMemoryTest(FolderTest):
    """Memories and lines beyond the original's fixed tables still get the algorithm's answer."""

    def test_a_memory_of_1200_lines_and_a_line_of_60_words(self):
        # 60 two-letter words fit the 255-byte line; the filler lines hold digits only.
        words = [a + b for a in "bcdfg" for b in "hjklmnpqrstv"][:60]
        filler = ["%d %d" % (i, i * 7919) for i in range(1200)]
        memory = (["---", " ".join(words[:40]), "the early answer"] + filler[:1100]
                  + [" ".join(words), "the late answer"] + filler[1100:])
        self.folder.write("CHATDATA.TXT", crlf(*memory))
        run = self.folder.run(crlf("Guest", " ".join(words), "bye"))
        self.assertIn(crlf("Mellork> the late answer"), run.output)

    def test_the_last_line_of_a_long_memory_is_never_the_answer(self):
        memory = ["---"] + ["line %d" % i for i in range(1100)] + ["unique question"]
        self.folder.write("CHATDATA.TXT", crlf(*memory))
        run = self.folder.run(crlf("Guest", "unique question", "bye"))
        self.assertIn(crlf("Mellork> "), run.output)


if __name__ == "__main__":
    unittest.main()
