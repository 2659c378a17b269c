"""Two copies of the program on one folder at once, or one copy and a shell appending without the
lock: each writer's lines reach the file whole and in order, none lost, none torn, and no writer
writes over another's lines."""
import os
import subprocess
import sys
import unittest

from harness.faults import (MEMORY, OUTSIDE_APPENDER, OUTSIDE_LINE, STARTER, TRANSCRIPT, ChatFolder,
                            crlf, dialogue, new_lines, start, wait_for, without_stamps)

ROUNDS = 3
EXCHANGES = 60


def said_by(output, prompt):
    """The memory lines and transcript lines one copy wrote, as its screen shows them."""
    shown = output.split(b"\r\n")
    memory, transcript = [b"---"], [b"---<stamp> " + prompt[:-2]]
    for line in shown:
        if line.startswith(prompt) and line != prompt + b"bye":
            memory.append(line[len(prompt):])
            transcript.append(line)
        elif line.startswith(b"Mellork> "):
            memory.append(line[len(b"Mellork> "):])
            transcript.append(line)
    return memory, transcript + [b"---<stamp>", b""]


def interleaves(lines, first, second):
    """Whether lines is first and second merged, each kept in its own order."""
    reachable = {(0, 0)}
    for line in lines:
        reachable = {(i + 1, j) for i, j in reachable if i < len(first) and first[i] == line} | \
                    {(i, j + 1) for i, j in reachable if j < len(second) and second[j] == line}
    return (len(first), len(second)) in reachable


class TwoCopiesTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)

    def test_two_copies_talking_at_once_lose_and_tear_no_line(self):
        old_log = crlf("an earlier run")
        self.folder.write(MEMORY, STARTER)
        self.folder.write(TRANSCRIPT, old_log)
        for round in range(ROUNDS):
            memory_before = self.folder.read(MEMORY)
            log_before = self.folder.read(TRANSCRIPT)
            copies = [start(self.folder, args=[name]) for name in ("alpha", "beta")]
            for first, copy in enumerate(copies):
                copy.stdin.write(dialogue(EXCHANGES, name=None, first=first))
                copy.stdin.close()
                copy.stdin = None
            runs = [wait_for(copy, timeout=300) for copy in copies]
            self.assertEqual([status for _, _, status in runs], [0, 0], [errors for _, errors, _ in runs])
            (alpha_memory, alpha_log), (beta_memory, beta_log) = (
                said_by(output, prompt) for (output, _, _), prompt in zip(runs, (b"ALPHA> ", b"BETA> ")))
            memory = new_lines(self.folder.read(MEMORY), memory_before)
            log = new_lines(without_stamps(self.folder.read(TRANSCRIPT)), without_stamps(log_before))
            self.assertEqual(len(memory), 2 + 4 * EXCHANGES)
            self.assertTrue(interleaves(memory, alpha_memory, beta_memory), "round %d" % round)
            self.assertTrue(interleaves(log, alpha_log, beta_log), "round %d" % round)
            mixed = sum(1 for a, b in zip(memory, memory[1:]) if (a in alpha_memory) != (b in alpha_memory))
            print("round %d: %d memory lines, the copies took turns about %d times" % (round, len(memory), mixed),
                  file=sys.stderr)

    def test_a_copy_keeps_off_the_lines_the_other_wrote_over_an_end_mark(self):
        # Both copies open the transcript at the same mark; the first one's header takes its place.
        old = crlf("an earlier run") + b"\x1a" + b"x" * 100
        self.folder.write(TRANSCRIPT, old)
        copies = [start(self.folder) for _ in range(2)]
        for copy in copies:
            self.wait_for_the_name_prompt(copy)
        for name, copy in zip(("First", "Second"), copies):
            output, errors = copy.communicate(crlf(name, "bye"), timeout=60)
            self.assertEqual(copy.returncode, 0, (output, errors))
        expected = crlf("an earlier run", "---<stamp> First", "---<stamp>", "",
                        "---<stamp> Second", "---<stamp>", "")
        self.assertEqual(without_stamps(self.folder.read(TRANSCRIPT)), expected)

    def test_lines_appended_without_the_lock_meanwhile_are_kept(self):
        self.folder.write(MEMORY, STARTER)
        appender = subprocess.Popen(["sh", "-c", OUTSIDE_APPENDER, "sh", MEMORY],
                                    cwd=self.folder.path)
        self.addCleanup(appender.kill)
        copy = start(self.folder, args=["alpha"])
        output, errors = copy.communicate(dialogue(EXCHANGES, name=None), timeout=300)
        self.assertEqual(copy.returncode, 0, errors)
        (self.folder.path / "stop").touch()
        appender.wait(timeout=60)
        memory = new_lines(self.folder.read(MEMORY), STARTER)
        mine = [line for line in memory if line != OUTSIDE_LINE]
        self.assertEqual(mine, said_by(output, b"ALPHA> ")[0])
        outside = len(memory) - len(mine)
        self.assertEqual(outside, int(self.folder.read("appended")))
        mixed = sum(1 for a, b in zip(memory, memory[1:])
                    if (a == OUTSIDE_LINE) != (b == OUTSIDE_LINE))
        print("%d of the program's lines, %d outside lines, the writers taking turns %d times"
              % (len(mine), outside, mixed), file=sys.stderr)
        self.assertGreater(mixed, EXCHANGES)

    def wait_for_the_name_prompt(self, copy):
        """A copy asks for the name once it has opened the transcript."""
        shown = b""
        while not shown.endswith(b"Enter your name: "):
            part = os.read(copy.stdout.fileno(), 4096)
            self.assertTrue(part, shown)
            shown += part

if __name__ == "__main__":
    unittest.main()
