"""Runs of the memory toolkit mellork-memory in a chat folder."""
import os
import pathlib
import subprocess
import unittest

from harness import PROGRAM, ChatFolder, environment

TOOL = os.environ.get("MELLORK_MEMORY", str(pathlib.Path(PROGRAM).parent / "mellork-memory"))


class ToolFolder(ChatFolder):
    def tool(self, *args, typed=b"", locale="C.UTF-8"):
        """Runs mellork-memory here; its output is decoded as UTF-8."""
        completed = subprocess.run([TOOL, *args], input=typed, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=self.path, env=environment(locale),
                                   timeout=120)
        return completed.returncode, completed.stdout.decode(), completed.stderr.decode()


class ToolTest(unittest.TestCase):
    def setUp(self):
        self.folder = ToolFolder()
        self.addCleanup(self.folder.close)

    def memory(self):
        return self.folder.read("CHATDATA.TXT")

    def assertFails(self, result, *message_parts):
        status, _, errors = result
        self.assertEqual(status, 2, errors)
        for part in message_parts:
            self.assertIn(part, errors)
