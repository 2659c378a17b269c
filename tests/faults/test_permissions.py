"""Read-only files and folders, run as an unprivileged user (root would pass every permission check):
the error stop 70 with nothing changed, or a normal run where appending needs no more than it has."""
import os
import stat
import subprocess
import unittest

from harness.faults import (MEMORY, TRANSCRIPT, ChatFolder, as_user, crlf, environment,
                            program_for_other_users, report)

NOBODY = 65534
PREPARED = crlf("---", "hello", "hi there")
OLD_LOG = crlf("an earlier run")
DENIED = report(70, "Permission denied")


class PermissionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bin, cls.program = program_for_other_users()
        cls.prefix = as_user(NOBODY)

    @classmethod
    def tearDownClass(cls):
        cls.bin.cleanup()

    def folder_with(self, folder_mode, files):
        """A folder of the given mode holding files given as name: (bytes, mode)."""
        folder = ChatFolder()
        self.addCleanup(folder.close)
        for name, (data, mode) in files.items():
            folder.write(name, data)
            os.chmod(folder.path / name, mode)
        os.chmod(folder.path, folder_mode)
        self.addCleanup(os.chmod, folder.path, 0o700)
        return folder

    def run_in(self, folder):
        completed = subprocess.run(self.prefix + [self.program], input=crlf("Guest", "hello", "bye"),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder.path,
                                   env=environment(), timeout=30)
        return completed.returncode, completed.stdout

    def test_what_cannot_be_written_stops_with_70_and_stays_as_it_was(self):
        cases = [
            ("read-only memory", 0o777, {MEMORY: (PREPARED, 0o444), TRANSCRIPT: (OLD_LOG, 0o666)}, b""),
            ("write-only memory", 0o777, {MEMORY: (PREPARED, 0o222), TRANSCRIPT: (OLD_LOG, 0o666)}, b""),
            ("read-only transcript", 0o777, {MEMORY: (PREPARED, 0o666), TRANSCRIPT: (OLD_LOG, 0o444)}, crlf("---")),
            ("read-only folder, no memory yet", 0o555, {TRANSCRIPT: (OLD_LOG, 0o666)}, None),
            ("read-only folder, no transcript yet", 0o555, {MEMORY: (PREPARED, 0o666)}, crlf("---")),
        ]
        for case, folder_mode, files, memory_gain in cases:
            with self.subTest(case):
                folder = self.folder_with(folder_mode, files)
                names = sorted(os.listdir(folder.path))
                status, output = self.run_in(folder)
                self.assertEqual((status, output), (255, DENIED))
                self.assertEqual(sorted(os.listdir(folder.path)), names)
                for name, (data, _) in files.items():
                    os.chmod(folder.path / name, 0o644)
                    gain = memory_gain if name == MEMORY else b""
                    self.assertEqual(folder.read(name), data + gain, name)

    def test_a_read_only_folder_with_writable_files_is_no_obstacle(self):
        folder = self.folder_with(0o555, {MEMORY: (PREPARED, 0o666), TRANSCRIPT: (OLD_LOG, 0o666)})
        status, output = self.run_in(folder)
        self.assertEqual(status, 0)
        self.assertIn(crlf("Mellork> hi there"), output)
        self.assertEqual(folder.read(MEMORY), PREPARED + crlf("---", "hello", "hi there"))

    def test_the_permission_checks_really_apply(self):
        folder = self.folder_with(0o777, {MEMORY: (PREPARED, 0o444)})
        probe = subprocess.run(self.prefix + ["sh", "-c", "echo x >> CHATDATA.TXT"], cwd=folder.path,
                               stderr=subprocess.DEVNULL)
        self.assertNotEqual(probe.returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(folder.path / MEMORY).st_mode), 0o444)


if __name__ == "__main__":
    unittest.main()
