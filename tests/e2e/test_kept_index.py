"""A memory of several megabytes gets its index kept in the cache folder: a second start uses it
without indexing again, answers as without it, and mellork-memory cache shows and clears it."""
import os
import pathlib
import stat
import subprocess
import unittest

from harness import CACHE, ChatFolder, crlf, environment
from harness.tool import TOOL

FILLER = ["%d %d %d filler line" % (i, i * 7919 % 10007, i % 97) for i in range(300000)]
TYPED = crlf("Guest", "where is the late question", "7919", "bye")


class KeptIndexTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)
        self.folder.write("CHATDATA.TXT", crlf("---", *FILLER, "where is the late question", "the late answer"))

    def tool(self, *args):
        return subprocess.run([TOOL, *args], cwd=self.folder.path, env=environment(), capture_output=True,
                              timeout=60)

    def kept_files(self):
        """The indexes, without the notes of the last write beside them."""
        found = pathlib.Path(CACHE, "mellork").glob("index-*")
        return [path for path in found if "." not in path.name]

    def answers(self):
        run = self.folder.run(TYPED)
        self.assertEqual(run.status, 0)
        return [line for line in run.output.split(b"\r\n") if line.startswith(b"Mellork> ")]

    def test_second_start_uses_the_kept_index(self):
        first = self.answers()
        self.assertIn(b"Mellork> the late answer", first)
        [kept] = self.kept_files()
        self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(kept.parent.stat().st_mode), 0o700)
        before = kept.stat()
        self.assertEqual(self.answers(), first)
        after = kept.stat()
        # Not indexed again, which would have kept a new file, but marked used.
        self.assertEqual(after.st_ino, before.st_ino)
        self.assertGreater(after.st_mtime_ns, before.st_mtime_ns)
        listing = self.tool("cache")
        self.assertEqual(listing.returncode, 0)
        self.assertIn(str(self.folder.path / "CHATDATA.TXT").encode(), listing.stdout)
        self.assertIn(b"1 kept index,", listing.stdout)
        self.assertEqual(self.tool("cache", "--clear").stdout, b"removed 1 kept index\n")
        self.assertEqual(list(pathlib.Path(CACHE, "mellork").iterdir()), [])

    def test_an_unusable_cache_folder_changes_no_answer(self):
        first = self.answers()
        blocker = pathlib.Path(self.folder.path, "not-a-folder")
        blocker.write_bytes(b"")
        os.environ["XDG_CACHE_HOME"] = str(blocker)
        self.addCleanup(os.environ.__setitem__, "XDG_CACHE_HOME", CACHE)
        self.folder.write("CHATDATA.TXT", crlf("---", *FILLER, "where is the late question", "the late answer"))
        self.assertEqual(self.answers(), first)


if __name__ == "__main__":
    unittest.main()
