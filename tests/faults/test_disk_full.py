"""A full disk, met on a small tmpfs of its own and through the file size limit (ulimit -f): the
error stop 61 with status 255; a line that did not fit whole is taken back, the bytes it overwrote
after an end mark included, so both files keep their old bytes and whole lines only.

Mounting needs a mount namespace: the test tries one as root, then one in a user namespace, and
skips the tmpfs cases where neither is allowed."""
import pathlib
import resource
import subprocess
import tempfile
import unittest

from harness.faults import (MEMORY, PROGRAM, STARTER, TRANSCRIPT, ChatFolder, Files, Reference,
                            crlf, dialogue, environment, namespace_prefix, report,
                            reported_error)

PAGE = 4096
PREPARED = crlf("---", "hello", "hi there")
OLD_LOG = crlf("an earlier run")
TYPED = crlf("Guest", "hello", "bye")
FULL = report(61, "Disk full")

# Runs in the new namespace: $1 mount point, $2 staged files, $3 typed input, $4 results, $5 program,
# $6 tmpfs size, $7 bytes left free, $8 "ro" to remount the tmpfs read-only before the run.
IN_NAMESPACE = r"""
set -e
mount -t tmpfs -o size="$6" tmpfs "$1"
cd "$1"
cp -a "$2"/. .
cat /dev/zero > filler 2>/dev/null || true
[ "$7" -eq 0 ] || truncate -s -"$7" filler
[ "$8" != ro ] || mount -o remount,ro "$1"
set +e
"$5" < "$3" > "$4/output" 2> "$4/errors"
echo $? > "$4/status"
for name in CHATDATA.TXT chat.log; do [ ! -e "$name" ] || cp "$name" "$4/"; done
"""


def ending_at(size, tail, start=PREPARED):
    """A memory of exactly size bytes: start, a padding line, and the tail."""
    return start + b"z" * (size - len(start) - 2 - len(tail)) + b"\r\n" + tail


class Outcome:
    def __init__(self, status, output, errors, files):
        self.status, self.output, self.errors, self.files = status, output, errors, files


class DiskFullCases:
    """The same cases for either way of running out of room; run() gives the Outcome."""

    def test_a_line_over_an_end_mark_that_does_not_fit_puts_back_what_it_overwrote(self):
        memory = ending_at(2 * PAGE - 1, b"\x1aab")
        result = self.run_full(Files(memory), TYPED, room=0, limit=2 * PAGE)
        self.assertEqual((result.status, result.output), (255, FULL), result.errors)
        self.assertEqual(result.files.data, {MEMORY: memory, TRANSCRIPT: None})

    def test_a_transcript_line_that_does_not_fit_leaves_the_transcript_as_it_was(self):
        transcript = ending_at(PAGE - 10, b"", start=OLD_LOG)
        result = self.run_full(Files(PREPARED, transcript), TYPED, room=0, limit=PAGE)
        self.assertEqual((result.status, result.output[-len(FULL):]), (255, FULL), result.errors)
        self.assertEqual(result.files.data, {MEMORY: PREPARED + crlf("---"), TRANSCRIPT: transcript})

    def test_the_disk_filling_up_during_a_dialogue_keeps_every_whole_line(self):
        # The starter memory padded to leave 1224 bytes in its last page, which the dialogue fills.
        memory = ending_at((len(STARTER) // PAGE + 2) * PAGE - 1224, b"", start=STARTER)
        files = Files(memory, OLD_LOG)
        typed = dialogue(30)
        reference = Reference.of(files, typed)
        result = self.run_full(files, typed, room=0, limit=len(memory) + 1224)
        self.assertEqual((result.status, reported_error(result.output)), (255, 61), result.errors)
        self.assertEqual(reference.failures(result.files), [])
        self.assertGreater(len(result.files.data[MEMORY]), len(memory) + 500)


class SmallTmpfsTest(DiskFullCases, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = namespace_prefix()

    def setUp(self):
        if self.prefix is None:
            self.skipTest("no mount namespace may be made here, so no tmpfs can be mounted")

    def run_full(self, files, typed, room, limit=None, read_only=False):
        """Runs on a tmpfs of 64 pages holding the files, filled but for room bytes."""
        with tempfile.TemporaryDirectory(prefix="mellork-tmpfs-") as work:
            mount_point, staged, results = (pathlib.Path(work, part) for part in ("mount", "staged", "results"))
            for path in (mount_point, staged, results):
                path.mkdir()
            files.put(staged)
            typed_path = pathlib.Path(work, "typed")
            typed_path.write_bytes(typed)
            subprocess.run(self.prefix + ["sh", "-c", IN_NAMESPACE, "sh", mount_point, staged, typed_path, results,
                                          PROGRAM, str(64 * PAGE), str(room), "ro" if read_only else "rw"],
                           env=environment(), check=True, timeout=120)
            return Outcome(int((results / "status").read_bytes()), (results / "output").read_bytes(),
                           (results / "errors").read_bytes(), Files.of(results))

    def test_a_read_only_medium_stops_with_70(self):
        result = self.run_full(Files(PREPARED, OLD_LOG), TYPED, room=PAGE, read_only=True)
        self.assertEqual((result.status, result.output), (255, report(70, "Permission denied")))
        self.assertEqual(result.files.data, {MEMORY: PREPARED, TRANSCRIPT: OLD_LOG})


class FileSizeLimitTest(DiskFullCases, unittest.TestCase):
    def run_full(self, files, typed, room, limit):
        """Runs with the file size limit at limit bytes; the program must not die of SIGXFSZ."""
        folder = ChatFolder()
        try:
            files.put(folder.path)
            completed = subprocess.run(
                [PROGRAM], input=typed, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder.path,
                env=environment(), timeout=120,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
            return Outcome(completed.returncode, completed.stdout, completed.stderr, Files.of(folder.path))
        finally:
            folder.close()


del DiskFullCases

if __name__ == "__main__":
    unittest.main()
