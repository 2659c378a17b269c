"""The index kept in the cache folder under faults: a kill at any moment, the index being written
among them, leaves a cache that the next run may use and answers as without one; a full disk in the
cache folder changes no answer and stops nothing. "As without one" is a run whose cache folder is a
plain file, which answers from an index made in memory, as the equivalence tests check."""
import random
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import unittest

from harness.faults import (MEMORY, PROGRAM, ChatFolder, crlf, environment, in_parallel,
                            namespace_prefix)

WORDS = [b"tea", b"cup", b"milk", b"sugar", b"late", b"answer", b"where", b"question", b"I", b"a"]
TYPED = crlf("Guest", "where is the late question", "a cup of milk", "bye")
NEXT = crlf("Next", "sugar and tea", "where is my cup", "bye")
# The header of a kept index: its mark, version, spare word, checksum and the length of the body;
# the sums of the body's chunks of SUM_CHUNK bytes follow it, then where the lines of its lists
# start.
HEADER = struct.Struct("=8sIIQQ")
SUM_CHUNK = 1 << 16
KILLS = 24


def generated_memory(lines=160000):
    """About 6 MB of lines, enough for the program to keep its index."""
    chance = random.Random(15)
    said = (b" ".join(chance.choices(WORDS, k=chance.randint(1, 9))) + b" %d" % n
            for n in range(lines))
    return crlf("---", *(line.decode() for line in said))


def answers(output):
    return [line for line in output.split(b"\r\n") if line.startswith(b"Mellork> ")]


def run(folder, typed, cache):
    completed = subprocess.run([PROGRAM], input=typed, capture_output=True, cwd=folder.path,
                               env=environment(XDG_CACHE_HOME=str(cache)), timeout=120)
    return completed.returncode, answers(completed.stdout)


def as_without_a_cache(folder, typed):
    """The run's answers on a copy of the folder whose cache folder cannot be had."""
    copy = ChatFolder()
    try:
        for path in folder.path.iterdir():
            if path.is_file():
                shutil.copyfile(path, copy.path / path.name)
        (copy.path / "no-cache").write_bytes(b"")
        return run(copy, typed, copy.path / "no-cache")
    finally:
        copy.close()


def index_files(cache):
    return sorted(path for path in (cache / "mellork").glob("index-*") if "." not in path.name)


def whole(path):
    """Whether the file under an index's name was written whole: its header gives the length of the
    body, which the sums of its chunks and one more word follow from the next multiple of 8 on."""
    data = path.read_bytes()
    if len(data) < HEADER.size:
        return False
    length = HEADER.unpack_from(data)[4]
    chunks = -(-length // SUM_CHUNK)
    return len(data) == HEADER.size + length + -length % 8 + 8 + 8 * chunks + 8


class KillWhileKeepingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.memory = generated_memory()

    def prepared(self, older_index):
        """A folder with the memory and its own cache; with older_index, the cache holds the index
        of the memory's first 80 %, which a run replaces: the memory grew by more than an eighth."""
        folder = ChatFolder()
        cache = folder.path / "cache"
        if older_index:
            cut = self.memory.index(b"\r\n", len(self.memory) * 4 // 5) + 2
            folder.write(MEMORY, self.memory[:cut])
            self.assertEqual(run(folder, crlf("Earlier", "tea", "bye"), cache)[0], 0)
            with open(folder.path / MEMORY, "ab") as memory:
                memory.write(self.memory[cut:])
        else:
            folder.write(MEMORY, self.memory)
        return folder, cache

    def killed(self, older_index, delay):
        """The failures of one run killed after the delay, and whether the kill came in time."""
        folder, cache = self.prepared(older_index)
        try:
            process = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, cwd=folder.path,
                                       env=environment(XDG_CACHE_HOME=str(cache)))
            timer = threading.Timer(delay, process.kill)
            timer.start()
            process.communicate(TYPED, timeout=120)
            timer.cancel()
            found = ["%s is not whole" % path.name
                     for path in index_files(cache) if not whole(path)]
            expected = as_without_a_cache(folder, NEXT)
            got = run(folder, NEXT, cache)
            if got != expected:
                found.append("the next run gave %r, without a cache %r" % (got, expected))
            found = ["after %.3f s: %s" % (delay, text) for text in found]
            return found, process.returncode == -signal.SIGKILL
        finally:
            folder.close()

    def clean_duration(self, older_index):
        folder, cache = self.prepared(older_index)
        try:
            started = time.monotonic()
            self.assertEqual(run(folder, TYPED, cache)[0], 0)
            self.assertEqual(len(index_files(cache)), 1, "the clean run kept no index")
            return time.monotonic() - started
        finally:
            folder.close()

    def test_a_kill_at_any_moment_leaves_a_usable_cache(self):
        for older_index in (False, True):
            with self.subTest(older_index=older_index):
                duration = self.clean_duration(older_index)
                chance = random.Random(older_index)
                delays = [chance.uniform(0, 1.1) * duration for _ in range(KILLS)]
                results = in_parallel(lambda delay: self.killed(older_index, delay), delays)
                self.assertEqual([text for found, _ in results for text in found], [])
                self.assertGreater(sum(inside for _, inside in results), KILLS // 2)


# Runs in a new mount namespace: $1 the cache's mount point, $2 the memory's folder, $3 the tmpfs
# size, $4 bytes left free, $5 the program. Two runs, the second over what the first left.
IN_NAMESPACE = r"""
set -e
mount -t tmpfs -o size="$3" tmpfs "$1"
cat /dev/zero > "$1/filler" 2>/dev/null || true
[ "$4" -eq 0 ] || truncate -s -"$4" "$1/filler"
cd "$2"
set +e
for run in 1 2; do
  XDG_CACHE_HOME="$1" "$5" < typed > "output$run" 2> /dev/null
  echo $? > "status$run"
done
ls -A "$1/mellork" > cache-files 2> /dev/null
exit 0
"""


class FullCacheDiskTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = namespace_prefix()
        cls.memory = generated_memory()

    def setUp(self):
        if self.prefix is None:
            self.skipTest("no mount namespace may be made here, so no tmpfs can be mounted")

    def test_a_full_disk_in_the_cache_folder_changes_no_answer(self):
        for room in (0, 64 * 1024, 1024 * 1024):
            with self.subTest(room=room), tempfile.TemporaryDirectory(prefix="mellork-") as mount:
                folder = ChatFolder()
                self.addCleanup(folder.close)
                folder.write(MEMORY, self.memory)
                expected = [as_without_a_cache(folder, TYPED)]
                copy = ChatFolder()
                self.addCleanup(copy.close)
                copy.write(MEMORY, self.memory)
                run(copy, TYPED, copy.path / MEMORY)
                expected.append(as_without_a_cache(copy, TYPED))
                folder.write("typed", TYPED)
                subprocess.run(self.prefix + ["sh", "-c", IN_NAMESPACE, "sh", mount, folder.path,
                                              str(2 * 1024 * 1024), str(room), PROGRAM],
                               env=environment(), check=True, timeout=240)
                got = [(int(folder.read("status%d" % n)), answers(folder.read("output%d" % n)))
                       for n in (1, 2)]
                self.assertEqual(got, expected)
                left = folder.read("cache-files").split()
                self.assertEqual([name for name in left if b".new" in name], [])


if __name__ == "__main__":
    unittest.main()
