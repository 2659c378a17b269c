"""Limits on memory and threads: where the memory index cannot have its memory or its threads, the
program answers without it, exactly as it answers without limits; only where no answer can be
had at all does it make the error stop, with its report, on a terminal given back as it was."""
import os
import resource
import subprocess
import unittest

from harness.faults import (MEMORY, STARTER, TRANSCRIPT, ChatFolder, Files, Reference, as_user,
                            dialogue, environment, fixed_stamps, program_for_other_users, report)
from harness.terminal import Terminal, start_dialogue, terminal_env

SANITIZED = bool(os.environ.get("MELLORK_SANITIZED"))
# About 50 MB: an index too large for a small address space, read in a dozen parts at once.
LARGE = STARTER * (50_000_000 // len(STARTER))
TYPED = dialogue(4)
OUT_OF_MEMORY = report(14, "Out of string space")
# A user that runs no other process, so that a limit on processes counts this program's threads only;
# one of its own for each run, so that suites running side by side do not count each other's.
LONE_USER = 50000 + os.getpid() % 10000


def address_space(kilobytes):
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))


def processes(count):
    return lambda: resource.setrlimit(resource.RLIMIT_NPROC, (count, count))


class ResourceLimitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bin, cls.program = program_for_other_users()
        cls.clean = {memory: Reference.of(Files(memory), TYPED) for memory in (STARTER, LARGE)}
        cls.clean_output = {memory: cls.run_limited(memory, None)[0] for memory in (STARTER, LARGE)}

    @classmethod
    def tearDownClass(cls):
        cls.bin.cleanup()

    @classmethod
    def run_limited(cls, memory, limit, env=None):
        """Runs the dialogue on the memory with the limit set in the child; gives the output, the
        status and the files."""
        folder = ChatFolder()
        try:
            folder.write(MEMORY, memory)
            os.chmod(folder.path, 0o777)
            os.chmod(folder.path / MEMORY, 0o666)
            completed = subprocess.run(cls.as_lone_user() + [cls.program], input=TYPED, capture_output=True,
                                       cwd=folder.path, env=env or environment(), preexec_fn=limit, timeout=300)
            return fixed_stamps(completed.stdout), completed.returncode, Files.of(folder.path)
        finally:
            folder.close()

    @staticmethod
    def as_lone_user():
        """Root is exempt from the limit on processes; any other user keeps its own."""
        return as_user(LONE_USER)

    def assert_answers_as_without_limits(self, memory, limit, env=None):
        output, status, files = self.run_limited(memory, limit, env)
        self.assertEqual(status, 0, output[-300:])
        self.assertEqual(output, self.clean_output[memory])
        self.assertEqual(fixed_stamps(files.data[TRANSCRIPT]), fixed_stamps(self.clean[memory].clean.data[TRANSCRIPT]))
        self.assertEqual(files.data[MEMORY], self.clean[memory].clean.data[MEMORY])

    def test_small_address_spaces_answer_without_the_index_or_its_threads(self):
        if SANITIZED:
            self.skipTest("the sanitizers' shadow memory does not fit in a small address space")
        # The starter memory where the index thread's stack cannot be had, or the index's tables;
        # the large memory where the index cannot fit but the streamed passes can.
        for memory, kilobytes in [(STARTER, 10000), (STARTER, 15000), (STARTER, 16000), (LARGE, 30000),
                                  (LARGE, 120000)]:
            with self.subTest(memory=len(memory), kilobytes=kilobytes):
                self.assert_answers_as_without_limits(memory, address_space(kilobytes))

    def test_no_room_even_for_the_streamed_passes_is_the_error_stop_with_its_report(self):
        if SANITIZED:
            self.skipTest("the sanitizers' shadow memory does not fit in a small address space")
        output, status, files = self.run_limited(LARGE, address_space(10000))
        self.assertEqual(status, 255)
        self.assertTrue(output.endswith(OUT_OF_MEMORY), output[-300:])
        self.assertEqual(self.clean[LARGE].failures(files), [])

    def test_too_few_threads_answer_on_the_threads_there_are(self):
        # One process: no thread beside the program's; two: the index thread, but no parts beside it.
        # The sanitizers' own threads and leak check need more than these.
        if SANITIZED:
            self.skipTest("the sanitizers start threads of their own")
        for memory, count in [(STARTER, 1), (LARGE, 1), (LARGE, 2)]:
            with self.subTest(memory=len(memory), processes=count):
                self.assert_answers_as_without_limits(memory, processes(count))

    def test_too_few_threads_on_a_terminal_give_it_back_as_it_was(self):
        if SANITIZED:
            self.skipTest("the sanitizers start threads of their own")
        folder = ChatFolder()
        self.addCleanup(folder.close)
        folder.write(MEMORY, LARGE)
        os.chmod(folder.path, 0o777)
        os.chmod(folder.path / MEMORY, 0o666)
        lone = " ".join(self.as_lone_user())
        shell = 'stty -g; prlimit --nproc=1 -- %s "$0" "$@"; echo "status=$?"; stty -g' % lone
        terminal = Terminal(folder, env=terminal_env(), shell=shell)
        self.addCleanup(terminal.close)
        start_dialogue(terminal)
        terminal.type("hello\r")
        terminal.wait_text("Mellork> ", timeout=120)
        terminal.type("bye\r")
        terminal.wait_text("status=", timeout=120)
        self.assertEqual(terminal.finish(), 0)
        self.assertIn(b"status=0\r\n", terminal.output)
        before, after = terminal.stty_lines()
        self.assertEqual(before, after)
        self.assertTrue(terminal.output.split(b"status=")[0].endswith(b"\x1b[0m"))


if __name__ == "__main__":
    unittest.main()
