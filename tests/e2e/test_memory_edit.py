"""mellork-memory edit end to end, on a pseudo-terminal, with a small Python script as the editor that
changes, breaks or leaves the text it is given."""
import contextlib
import os
import random
import stat
import subprocess
import tempfile
import textwrap
import time
import unittest

import pexpect

from harness import command, crlf, environment
from harness.tool import TOOL, ToolFolder

MEMORY = "CHATDATA.TXT"


class EditFolder(ToolFolder):
    def __init__(self):
        super().__init__()
        self.temporary = tempfile.TemporaryDirectory(prefix="mellork-tmp-")

    def close(self):
        self.temporary.cleanup()
        super().close()

    def editor(self, body):
        """An editor script: path is the file to edit, text its contents, seen() keeps what it was given
        in seen.txt, save(text) writes the file back."""
        script = self.path / "editor.py"
        script.write_text("#!/usr/bin/python3\nimport os, sys\npath = sys.argv[1]\n"
                          "text = open(path, encoding='utf-8', newline='').read()\n"
                          "def save(new):\n    open(path, 'w', encoding='utf-8', newline='').write(new)\n"
                          "def seen():\n    open('seen.txt', 'w', encoding='utf-8', newline='').write(text)\n"
                          + textwrap.dedent(body))
        script.chmod(0o755)

    def spawn(self, *args):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "EDITOR")}
        env.update(LC_ALL="C.UTF-8", VISUAL=str(self.path / "editor.py"), TMPDIR=self.temporary.name)
        return pexpect.spawn(TOOL, ["edit", *args], cwd=str(self.path), env=env, timeout=60)

    def edit(self, answers=()):
        """Runs edit to its end, answering each question in turn; the status and the terminal's text."""
        child = self.spawn()
        output = b""
        for answer in answers:
            child.expect(r"\? ")
            output += child.before + child.after
            child.send(answer + "\r")
        child.expect(pexpect.EOF)
        child.close()
        return child.exitstatus, (output + child.before).decode(errors="replace")

    def leftovers(self):
        """Files that edit made and should have removed."""
        made = [name for name in os.listdir(self.path) if name.startswith(".")]
        return made + os.listdir(self.temporary.name)


class EditTest(unittest.TestCase):
    def setUp(self):
        self.folder = EditFolder()
        self.addCleanup(self.folder.close)

    def memory(self):
        return self.folder.read(MEMORY)


class WriteBackTest(EditTest):
    def test_the_editor_shows_the_lines_read_and_a_change_goes_back_byte_for_byte(self):
        # NUL bytes, a CR alone, a no-break space 0xFF, a tab, a last line without its end, an end mark
        # and bytes after it that are never read.
        self.folder.write(MEMORY, b"---\r\nHel\x00lo\rHi there\r\n\xaf\xe0\xa8\xa2\xa5\xe2\xff!\r\n"
                                  b"a\tb\r\nlast\x1ajunk\r\nmore\r\n")
        os.chmod(self.folder.path / MEMORY, 0o640)
        self.folder.editor("""
            seen()
            save(text.replace("Hi there", "Как дела — «хорошо»…"))
        """)
        status, output = self.folder.edit()
        self.assertEqual(status, 0, output)
        self.assertEqual(self.folder.read("seen.txt").decode(),
                         "---\nHello\nHi there\nпривет\u00a0!\na\tb\nlast\n")
        self.assertEqual(self.memory(), crlf("---", "Hello", 'Как дела - "хорошо"...', b"\xaf\xe0\xa8\xa2\xa5\xe2\xff!",
                                             "a\tb", "last"))
        self.assertEqual(stat.S_IMODE(os.stat(self.folder.path / MEMORY).st_mode), 0o640)
        self.assertIn("CHATDATA.TXT written, 6 lines", output)
        self.assertEqual(self.folder.leftovers(), [])

    def test_nothing_is_written_when_the_editor_leaves_the_text_or_fails(self):
        cases = [
            ("leaves the text", "pass", 0, "no change; the memory is left as it was"),
            ("fails after a change", "save('changed\\n'); sys.exit(3)", 2, "the editor ended with status 3"),
            ("is killed", "save('changed\\n'); os.kill(os.getpid(), 9)", 2, "the editor ended with status 137"),
            ("ends with the tool on SIGTERM", "save('changed\\n'); os.killpg(0, 15)", 143, "interrupted"),
        ]
        for what, body, expected_status, message in cases:
            with self.subTest(what):
                self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
                before = os.stat(self.folder.path / MEMORY)
                self.folder.editor(body)
                status, output = self.folder.edit()
                self.assertEqual(status, expected_status, output)
                self.assertIn(message, output)
                self.assertEqual(self.memory(), crlf("---", "Hello", "Hi"))
                self.assertEqual(os.stat(self.folder.path / MEMORY).st_ino, before.st_ino)
                self.assertEqual(self.folder.leftovers(), [])


class RefusalTest(EditTest):
    def test_an_unmappable_character_is_reported_and_quitting_leaves_the_file(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
        self.folder.editor("save(text.replace('Hi', 'Hi 中 and 😀 ok ✓ 東'))")
        status, output = self.folder.edit(answers=["q"])
        self.assertEqual(status, 1, output)
        # The pictographs are dropped as import drops them; the two ideographs are refused.
        self.assertIn("3:4: character U+4E2D has no code page 866 form", output)
        self.assertIn("3:17: character U+6771 has no code page 866 form", output)
        self.assertIn("(e)dit again, (q)uit without saving?", output)
        self.assertIn("nothing written", output)
        self.assertEqual(self.memory(), crlf("---", "Hello", "Hi"))
        self.assertEqual(self.folder.leftovers(), [])

    def test_edit_again_takes_up_the_text_as_it_was_left(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
        self.folder.editor("""
            seen()
            save(text.replace('Hi', 'Hi 中') if '中' not in text else text.replace('中', 'you'))
        """)
        child = self.folder.spawn()
        child.expect(r"\(e\)dit again, \(q\)uit without saving\? ")
        self.assertEqual(self.memory(), crlf("---", "Hello", "Hi"))
        child.send("x\r")  # neither answer: asked again
        child.expect(r"\(e\)dit again")
        child.send("e\r")
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0, child.before)
        self.assertEqual(self.folder.read("seen.txt").decode(), "---\nHello\nHi 中\n")
        self.assertEqual(self.memory(), crlf("---", "Hello", "Hi you"))

    def test_lines_an_editor_would_split_are_refused_before_the_editor_opens(self):
        self.folder.write(MEMORY, crlf("---", "one", b"two\nthree", "four"))
        self.folder.editor("seen()")
        status, output = self.folder.edit()
        self.assertEqual(status, 2, output)
        self.assertIn("line 3 holds line-feed bytes", output)
        self.assertIn("see 'mellork-memory check'", output)
        self.assertFalse(self.folder.exists("seen.txt"))

    def test_without_a_terminal_edit_stops_with_a_clear_error(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
        self.folder.editor("seen(); save('changed\\n')")
        status, _, errors = self.folder.tool("edit")
        self.assertEqual(status, 2)
        self.assertIn("edit needs a terminal", errors)
        self.assertEqual(self.memory(), crlf("---", "Hello", "Hi"))
        self.assertFalse(self.folder.exists("seen.txt"))

    def test_a_memory_over_50_mb_asks_before_it_opens(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
        os.truncate(self.folder.path / MEMORY, 51 * 1024 * 1024)
        self.folder.editor("seen()")
        status, output = self.folder.edit(answers=["n"])
        self.assertEqual(status, 1, output)
        self.assertIn("CHATDATA.TXT holds 51 MB; open it in the editor anyway? (y/n)", output)
        self.assertFalse(self.folder.exists("seen.txt"))


class OtherWritersTest(EditTest):
    def test_a_memory_changed_meanwhile_is_not_overwritten_and_the_edit_is_kept(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi"))
        self.folder.editor("""
            save(text + 'mine\\n')
            open('CHATDATA.TXT', 'ab').write(b'theirs\\r\\n')
        """)
        status, output = self.folder.edit()
        self.assertEqual(status, 2, output)
        self.assertEqual(self.memory(), crlf("---", "Hello", "Hi", "theirs"))
        self.assertIn("was changed by another program while the editor was open", output)
        kept = output.split("the edited text is kept in ")[1].split()[0]
        with open(kept, "rb") as file:
            self.assertEqual(file.read(), b"---\nHello\nHi\nmine\n")

    def test_a_chat_program_running_meanwhile_writes_its_next_lines_to_the_new_memory(self):
        self.folder.write(MEMORY, crlf("Hello", "Hi there", "Bye now"))
        chat = subprocess.Popen(command([]), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=self.folder.path, env=environment("C"))
        self.addCleanup(chat.kill)
        chat.stdin.write(b"Guest\r\n")
        chat.stdin.flush()
        deadline = time.monotonic() + 30
        while self.memory() != crlf("Hello", "Hi there", "Bye now", "---"):
            self.assertLess(time.monotonic(), deadline, "the chat program never started")
            time.sleep(0.01)
        self.folder.editor("save(text.replace('Hi there', 'Good day'))")
        self.assertEqual(self.folder.edit()[0], 0)
        output, _ = chat.communicate(crlf("Hello", "bye"), timeout=60)
        self.assertIn(b"Good day", output)
        self.assertEqual(self.memory(), crlf("Hello", "Good day", "Bye now", "---", "Hello", "Good day"))

    def test_the_chat_program_appends_to_the_new_memory_after_the_edit(self):
        self.folder.write(MEMORY, crlf("---", "Hello", "Hi there", "Bye now"))
        self.folder.editor("save(text.replace('Hi there', 'Good day'))")
        self.assertEqual(self.folder.edit()[0], 0)
        run = self.folder.run(crlf("Guest", "Hello", "bye"))
        self.assertIn(b"Good day", run.output)
        self.assertEqual(self.memory(), crlf("---", "Hello", "Good day", "Bye now", "---", "Hello", "Good day"))


class LineNumberTest(EditTest):
    def test_check_and_explain_name_the_lines_where_the_editor_shows_them(self):
        # NUL bytes and lines ended by CR alone shift no line in the editor.
        self.folder.write(MEMORY, b"---\rWhere\x00 do you live?\rIn a box.\r\n\r\n"
                                  b"Hello\r\nHi\x00 there\r\nfin")
        self.folder.editor("seen()")
        self.assertEqual(self.folder.edit()[0], 0)
        shown = self.folder.read("seen.txt").decode().split("\n")
        _, report, _ = self.folder.tool("check")
        found = [(line.split(":")[1], shown[int(line.split(":")[0].split()[1]) - 1])
                 for line in report.splitlines()[:-1]]
        self.assertEqual(found, [(" holds 1 NUL byte, which Mellork skips", "Where do you live?"),
                                 (" holds 1 NUL byte, which Mellork skips", "Hi there"),
                                 (" the last line has no line end; the next line appended joins it", "fin")])
        _, explained, _ = self.folder.tool("explain", "where do you live")
        answer = explained.split("answer: line ")[1].split("\n")[0]
        number, text = answer.split(": ", 1)
        self.assertEqual(shown[int(number) - 1], text)
        self.assertEqual(text, "In a box.")


class KillTest(EditTest):
    """SIGKILL at moments spread over the write-back of a large memory, found by watching the folder:
    the memory is always the old one or the new one, whole, never a mixture."""

    def test_a_kill_during_the_write_back_leaves_the_old_or_the_new_memory(self):
        lines = ["---"] + ["line %d of the memory, with some words to fill it" % n for n in range(150000)]
        old = crlf(*lines)
        new = crlf(*(["---", "changed first line"] + lines[2:] + ["one more"]))
        self.folder.editor("""
            save(text.replace('line 0 of the memory, with some words to fill it', 'changed first line')
                 + 'one more\\n')
            open('edited', 'w').close()
        """)
        random.seed(14)
        moments = [0.0, 0.5, 1.0] + [random.random() for _ in range(3)]
        for moment in moments:
            with self.subTest(moment=moment):
                self.folder.write(MEMORY, old)
                if self.folder.exists("edited"):
                    os.remove(self.folder.path / "edited")
                child = self.folder.spawn()
                self.kill_when_written(child, int(moment * len(new)), len(old))
                self.assertTrue(self.memory() in (old, new), "a mixture after the kill")
        self.folder.write(MEMORY, old)
        self.assertEqual(self.folder.edit()[0], 0)
        self.assertEqual(self.memory(), new)

    def kill_when_written(self, child, written, old_size):
        """Kills edit once its write-back has put the given number of bytes in any file of the folder
        other than the old memory, or lets it end."""
        memory = self.folder.path / MEMORY
        old_inode = os.stat(memory).st_ino
        deadline = time.monotonic() + 60
        while not self.folder.exists("edited"):
            self.assertLess(time.monotonic(), deadline, "the editor never ran")
            time.sleep(0.001)
        while child.isalive():
            status = os.stat(memory)
            progress = [status.st_size] if status.st_ino != old_inode or status.st_size != old_size else []
            for name in os.listdir(self.folder.path):
                if name.startswith("."):
                    with contextlib.suppress(FileNotFoundError):
                        progress.append(os.stat(self.folder.path / name).st_size)
            if progress and max(progress) >= written:
                os.kill(child.pid, 9)
                break
        child.close(force=True)


if __name__ == "__main__":
    unittest.main()
