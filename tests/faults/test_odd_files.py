"""Either file's name held by a directory, a FIFO, a dangling symbolic link or a link loop, at start
and in the middle of a run: an error stop that never blocks, and nothing created anywhere else. A
file put in the transcript's place during the run gets the later lines."""
import os
import tempfile
import unittest

from harness.faults import (MEMORY, TRANSCRIPT, ChatFolder, crlf, report, reported_error, start,
                            without_stamps)

ODD_KINDS = ["directory", "fifo", "dangling link", "link loop"]


def make_odd(folder, name, kind, elsewhere):
    path = folder.path / name
    if kind == "directory":
        path.mkdir()
    elif kind == "fifo":
        os.mkfifo(path)
    elif kind == "dangling link":
        path.symlink_to(os.path.join(elsewhere, "new.txt"))
    else:
        path.symlink_to("loop")
        (folder.path / "loop").symlink_to(name)


class OddFileTest(unittest.TestCase):
    def fresh_folders(self):
        """A folder to run in, and one outside it that the odd names point into."""
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        elsewhere = tempfile.TemporaryDirectory(prefix="mellork-elsewhere-")
        self.addCleanup(elsewhere.cleanup)
        self.elsewhere = elsewhere.name

    def assert_nothing_created_elsewhere(self, names):
        self.assertEqual(sorted(os.listdir(self.folder.path)), sorted(names))
        self.assertEqual(os.listdir(self.elsewhere), [])

    def test_an_odd_memory_at_start_stops_with_75_before_anything_else(self):
        for kind in ODD_KINDS:
            with self.subTest(kind=kind):
                self.fresh_folders()
                make_odd(self.folder, MEMORY, kind, self.elsewhere)
                names = os.listdir(self.folder.path)
                run = self.folder.run(crlf("Guest", "bye"), timeout=10)
                self.assertEqual((run.status, run.output), (255, report(75, "Path/File access error")))
                self.assert_nothing_created_elsewhere(names)

    def test_an_odd_transcript_at_start_stops_with_75_after_the_separator(self):
        for kind in ODD_KINDS:
            with self.subTest(kind=kind):
                self.fresh_folders()
                make_odd(self.folder, TRANSCRIPT, kind, self.elsewhere)
                names = os.listdir(self.folder.path) + [MEMORY]
                run = self.folder.run(crlf("Guest", "bye"), timeout=10)
                self.assertEqual((run.status, run.output), (255, report(75, "Path/File access error")))
                self.assertEqual(self.folder.read(MEMORY), crlf("---"))
                self.assert_nothing_created_elsewhere(names)

    def started_at_the_prompt(self):
        """The program started in the folder, named, and waiting at its first prompt."""
        program = start(self.folder)
        program.stdin.write(crlf("Guest"))
        program.stdin.flush()
        shown = b""
        while not shown.endswith(b"Guest> "):
            part = os.read(program.stdout.fileno(), 4096)
            self.assertTrue(part, shown)
            shown += part
        return program

    def test_a_memory_turned_odd_during_the_run_stops_the_next_reading(self):
        expected_error = {"directory": 75, "fifo": 75, "dangling link": 53, "link loop": 75}
        for kind in ODD_KINDS:
            with self.subTest(kind=kind):
                self.fresh_folders()
                self.folder.write(MEMORY, crlf("---", "hello", "hi there"))
                program = self.started_at_the_prompt()
                os.rename(self.folder.path / MEMORY, self.folder.path / "saved")
                make_odd(self.folder, MEMORY, kind, self.elsewhere)
                names = os.listdir(self.folder.path)
                output, _ = program.communicate(crlf("hello", "bye"), timeout=10)
                self.assertEqual((program.returncode, reported_error(output)), (255, expected_error[kind]))
                self.assertEqual(self.folder.read("saved"), crlf("---", "hello", "hi there", "---"))
                self.assertTrue(self.folder.read(TRANSCRIPT).endswith(b" Guest\r\nGuest> hello\r\n"))
                self.assert_nothing_created_elsewhere(names)

    def test_a_transcript_replaced_during_the_run_gets_the_later_lines(self):
        # As an editor saves by renaming its new file over the old one.
        self.fresh_folders()
        self.folder.write(TRANSCRIPT, crlf("an earlier run"))
        program = self.started_at_the_prompt()
        os.rename(self.folder.path / TRANSCRIPT, self.folder.path / "saved")
        self.folder.write(TRANSCRIPT, crlf("edited"))
        program.communicate(crlf("hello", "bye"), timeout=10)
        self.assertEqual(program.returncode, 0)
        self.assertEqual(without_stamps(self.folder.read("saved")),
                         crlf("an earlier run", "---<stamp> Guest"))
        self.assertEqual(without_stamps(self.folder.read(TRANSCRIPT)),
                         crlf("edited", "Guest> hello", "Mellork> ", "---<stamp>", ""))


if __name__ == "__main__":
    unittest.main()
