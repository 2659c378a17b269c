"""Standard input, output or error closed at start, and standard output a pipe nobody reads: no file
lands on descriptors 0 to 2, and a write to the closed pipe is the error stop 57 with both files whole."""
import os
import subprocess
import unittest

from harness.faults import (MEMORY, PROGRAM, TRANSCRIPT, ChatFolder, Files, Reference, crlf,
                            environment, reported_error, start, without_stamps)

PREPARED = crlf("---", "hello", "hi there")
TYPED = crlf("Guest", "hello", "bye")


class StandardStreamsTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        self.folder.write(MEMORY, PREPARED)

    def run_with_closed(self, descriptors, typed):
        """Runs the program with the given standard descriptors closed; returns status and output."""
        def close_them():
            for descriptor in descriptors:
                os.close(descriptor)
        completed = subprocess.run([PROGRAM], input=None if 0 in descriptors else typed,
                                   stdin=subprocess.DEVNULL if 0 in descriptors else None,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.folder.path,
                                   env=environment(), preexec_fn=close_them, timeout=30)
        return completed.returncode, completed.stdout

    def test_closed_output_or_error_changes_nothing_in_the_files(self):
        reference = Reference.of(Files(PREPARED), TYPED)
        for closed in ([1], [2], [1, 2]):
            with self.subTest(closed=closed):
                self.setUp()
                status, _ = self.run_with_closed(closed, TYPED)
                self.assertEqual(status, 0)
                after = Files.of(self.folder.path)
                self.assertEqual(after.data[MEMORY], reference.clean.data[MEMORY])
                self.assertEqual(without_stamps(after.data[TRANSCRIPT]), without_stamps(reference.clean.data[TRANSCRIPT]))

    def test_closed_input_reads_as_its_end(self):
        for closed in ([0], [0, 1, 2]):
            with self.subTest(closed=closed):
                self.setUp()
                status, output = self.run_with_closed(closed, TYPED)
                self.assertEqual(status, 255)
                if 1 not in closed:
                    self.assertEqual(reported_error(output), 62)
                    self.assertTrue(output.startswith(b"Mellork build #"))
                self.assertEqual(self.folder.read(MEMORY), PREPARED + crlf("---"))
                self.assertEqual(self.folder.read(TRANSCRIPT), b"")

    def test_output_to_a_pipe_closed_before_start_is_an_error_stop(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            completed = subprocess.run([PROGRAM], input=TYPED, stdout=writer, stderr=subprocess.PIPE,
                                       cwd=self.folder.path, env=environment(), timeout=30)
        finally:
            os.close(writer)
        self.assertEqual((completed.returncode, completed.stderr), (255, b""))
        self.assertEqual(self.folder.read(MEMORY), PREPARED + crlf("---"))
        self.assertEqual(self.folder.read(TRANSCRIPT), b"")

    def test_output_to_a_pipe_closed_during_the_run_keeps_every_line_written(self):
        program = start(self.folder)
        program.stdin.write(crlf("Guest", "hello"))
        program.stdin.flush()
        shown = b""
        # The next prompt may come in the same read as the answer.
        while crlf("Mellork> hi there") not in shown:
            part = os.read(program.stdout.fileno(), 4096)
            self.assertTrue(part, shown)
            shown += part
        program.stdout.close()
        program.stdout = None
        _, errors = program.communicate(crlf("hello", "bye"), timeout=30)
        self.assertEqual((program.returncode, errors), (255, b""))
        self.assertEqual(self.folder.read(MEMORY), PREPARED + crlf("---", "hello", "hi there"))
        self.assertTrue(self.folder.read(TRANSCRIPT).endswith(crlf("Guest> hello", "Mellork> hi there")))


if __name__ == "__main__":
    unittest.main()
