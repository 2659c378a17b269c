"""Another program edits the memory while the chat program waits at the prompt. The program's index
must follow every edit: each answer, and both files, as in a run with no room for an index, which
answers by the streamed passes and so reads the file afresh in every exchange."""
import os
import select
import subprocess
import time
import unittest

from harness.faults import (MEMORY, PROGRAM, STARTER, TRANSCRIPT, ChatFolder, crlf, environment,
                            without_stamps)
from harness import without_room_for_an_index

PROMPT = b"Guest> "


def put_in_after_first_line(memory, lines):
    cut = memory.index(b"\r\n") + 2
    return memory[:cut] + lines + memory[cut:]


def last_line_changed_in_place(memory):
    start = memory.rindex(b"\r\n", 0, len(memory) - 2) + 2
    return memory[:start] + b"z" * (len(memory) - 2 - start) + b"\r\n"


# Before each exchange: what the other program does to the memory (None: nothing), and the line typed.
SCRIPT = [
    (lambda m: m + crlf("zebra crossing", "stripes on the road", "---"), b"zebra crossing"),  # while indexing
    (None, b"What are you doing?"),
    (lambda m: m + crlf("pear tree", "pears grow on trees", "---"), b"pear tree"),
    (lambda m: m + b"apple without an end", b"apple"),
    (lambda m: put_in_after_first_line(m, crlf("giraffe neck", "long necks reach the leaves")), b"giraffe neck"),
    (lambda m: m[:len(m) // 2], b"zebra crossing"),
    (last_line_changed_in_place, b"Hello there"),
    (lambda m: put_in_after_first_line(m, b"\x1a"), b"Hello there"),
    (lambda m: crlf("---", "elephant ears", "big ears hear everything", "Hi!", "Hi, elephant."), b"elephant ears"),
    (lambda m: m + crlf("hi elephant", "the elephant waves", "---"), b"Hi elephant"),
]


class Renamed:
    """An edit that writes a new file beside the memory and renames it over the memory."""

    def __init__(self, edit):
        self.edit = edit

    def __call__(self, memory):
        return self.edit(memory)


def kiwi_for_elephant(memory):
    return memory.replace(b"elephant ears", b"kiwi of mine!", 1)


# A line changed far from the end, the size kept: in place, and in a new file renamed over the old.
# The edit waits a moment after the program's last write, since a file's times are only as fine as
# the file system's clock tick, and an edit within the same tick leaves the times as they were.
SAME_SIZE_EDIT = (kiwi_for_elephant, b"kiwi of mine")
SAME_SIZE_REPLACEMENT = (Renamed(kiwi_for_elephant), b"kiwi of mine")


def talk(command, script):
    """Runs the script in a new folder over the starter memory; gives the output and both files."""
    folder = ChatFolder()
    try:
        folder.write(MEMORY, STARTER)
        program = subprocess.Popen(command, cwd=folder.path, env=environment(), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        shown = b""

        def wait_for_prompt(count):
            nonlocal shown
            deadline = time.monotonic() + 60
            while shown.count(PROMPT) < count and time.monotonic() < deadline:
                if select.select([program.stdout], [], [], 1)[0]:
                    part = os.read(program.stdout.fileno(), 4096)
                    if not part:
                        break
                    shown += part
            assert shown.count(PROMPT) >= count, shown[-300:]

        program.stdin.write(crlf("Guest"))
        program.stdin.flush()
        for exchange, (edit, line) in enumerate(script, 1):
            wait_for_prompt(exchange)
            if edit:
                time.sleep(0.05)
                path = folder.path / MEMORY
                edited = edit(path.read_bytes())
                if isinstance(edit, Renamed):
                    (folder.path / "new").write_bytes(edited)
                    os.replace(folder.path / "new", path)
                else:
                    path.write_bytes(edited)
            program.stdin.write(crlf(line))
            program.stdin.flush()
        wait_for_prompt(len(script) + 1)
        rest, errors = program.communicate(crlf("bye"), timeout=60)
        assert program.returncode == 0, (program.returncode, rest[-300:], errors[-2000:])
        return shown + rest, folder.read(MEMORY), without_stamps(folder.read(TRANSCRIPT))
    finally:
        folder.close()


class OutsideEditTest(unittest.TestCase):
    def indexed_and_streamed(self, script):
        streamed = talk(without_room_for_an_index(self) + [PROGRAM], script)
        return talk([PROGRAM], script), streamed

    def test_the_index_follows_every_edit_made_between_two_exchanges(self):
        indexed, streamed = self.indexed_and_streamed(SCRIPT)
        self.assertEqual(indexed[0].split(b"\r\n"), streamed[0].split(b"\r\n"))
        self.assertEqual(indexed[1:], streamed[1:])
        # The edits are seen at all: answers come from the lines they brought.
        for brought in (b"stripes on the road", b"pears grow on trees", b"long necks reach the leaves",
                        b"big ears hear everything", b"the elephant waves"):
            self.assertIn(b"Mellork> " + brought, streamed[0])

    def test_the_index_follows_a_line_changed_far_from_the_end_with_the_size_kept(self):
        for how, edit in (("in place", SAME_SIZE_EDIT), ("renamed over", SAME_SIZE_REPLACEMENT)):
            with self.subTest(how):
                indexed, streamed = self.indexed_and_streamed(SCRIPT + [edit])
                self.assertEqual(indexed[0].split(b"\r\n"), streamed[0].split(b"\r\n"))
                self.assertIn(b"Mellork> big ears hear everything\r\nGuest> ", streamed[0][-200:])


if __name__ == "__main__":
    unittest.main()
