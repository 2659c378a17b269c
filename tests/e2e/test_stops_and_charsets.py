"""Error stops with their report and status, the character sets of the streams, and the options."""
import unittest

from harness import ChatFolder, FolderTest, crlf, report, without_stamps


class ErrorStopTest(FolderTest):
    def test_input_that_ends_before_a_farewell_stops_with_62_and_keeps_every_line(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "hello", "hi there"))
        run = self.folder.run(crlf("Guest", "hello") + b"half a li")
        self.assertEqual(run.status, 255)
        self.assertTrue(run.output.endswith(crlf("Mellork> hi there") + b"Guest> " + report(62, "Input past end of file")))
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf("---", "hello", "hi there", "---", "hello", "hi there"))
        self.assertEqual(without_stamps(self.folder.read("chat.log")), crlf(
            "---<stamp> Guest", "Guest> hello", "Mellork> hi there"))

    def test_a_memory_that_is_a_folder_stops_with_75_before_anything_is_shown(self):
        (self.folder.path / "CHATDATA.TXT").mkdir()
        run = self.folder.run(crlf("Guest", "bye"))
        self.assertEqual(run.status, 255)
        self.assertEqual(run.output, report(75, "Path/File access error"))
        self.assertFalse(self.folder.exists("chat.log"))

    def test_a_transcript_that_is_a_folder_stops_with_75_after_the_separator(self):
        (self.folder.path / "chat.log").mkdir()
        run = self.folder.run(crlf("Guest", "bye"))
        self.assertEqual((run.status, run.output), (255, report(75, "Path/File access error")))
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf("---"))

    def test_an_end_mark_hides_what_follows_until_a_line_is_written_over_it(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "hello", "hi there") + b"\x1a" + crlf("hello", "hidden"))
        run = self.folder.run(crlf("Guest", "hello", "bye"))
        self.assertIn(crlf("Mellork> hi there"), run.output)
        # The separator takes the mark's place and cuts off the hidden bytes, which would otherwise
        # glue themselves to the next line.
        self.assertEqual(self.folder.read("CHATDATA.TXT"), crlf(
            "---", "hello", "hi there", "---", "hello", "hi there"))


class CharsetTest(FolderTest):
    def test_utf8_typed_cyrillic_is_stored_in_code_page_866_and_shown_as_utf8(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "Привет", "Здравствуй, Ёжик!"))
        run = self.folder.run("Гость\nпривет €\nпока\nbye\n".encode(), locale="C.UTF-8")
        self.assertEqual(run.status, 0)
        self.assertIn("Гость> привет ?\r\nMellork> Здравствуй, Ёжик!\r\n".encode(), run.output)
        self.assertTrue(self.folder.read("CHATDATA.TXT").endswith(crlf("---", "привет ?", "Здравствуй, Ёжик!", "пока", "")))
        self.assertIn(crlf("---<stamp> Гость"), without_stamps(self.folder.read("chat.log")))

    def test_the_c_locale_carries_code_page_866_bytes_unchanged(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "Привет", "Здравствуй"))
        run = self.folder.run(crlf("Гость", "привет", "bye"))
        self.assertIn(crlf("Гость> привет", "Mellork> Здравствуй"), run.output)

    def test_a_utf8_name_on_the_command_line_upcases_latin_letters_only(self):
        run = self.folder.run(b"bye\n", args=["ёжик", "bob"], locale="C.UTF-8")
        self.assertIn(crlf("---<stamp> ёжик BOB"), without_stamps(self.folder.read("chat.log")))
        self.assertIn("ёжик> bye".encode(), run.output)


class OptionsTest(unittest.TestCase):
    def test_help_and_version_exit_0_and_touch_no_file(self):
        for option, first_line in [("--help", b"Usage: mellork [NAME]"), ("--version", b"mellork (Mellork) build 97")]:
            with self.subTest(option=option):
                folder = ChatFolder()
                self.addCleanup(folder.close)
                run = folder.run(args=[option])
                self.assertEqual(run.status, 0)
                self.assertTrue(run.output.startswith(first_line + b"\r\n"))
                self.assertFalse(folder.exists("CHATDATA.TXT") or folder.exists("chat.log"))


if __name__ == "__main__":
    unittest.main()
