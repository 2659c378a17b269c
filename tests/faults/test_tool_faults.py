"""mellork-memory under faults: memory running out, signals and a file size limit in the middle of
an import, a source file growing while it is imported, the memory given as its own source, and
output that cannot be written or is not read, and a shell appending to the memory without the lock
meanwhile. An import either appends every line or leaves the
memory byte for byte as it was; every command ends with its own status and message, never the chat
program's report."""
import os
import pathlib
import resource
import signal
import subprocess
import sys
import time
import unittest

from harness.faults import (OUTSIDE_APPENDER, OUTSIDE_LINE, ChatFolder, crlf, environment,
                            in_parallel, new_lines)
from harness.tool import TOOL

OLD_MEMORY = crlf("---", "old") + b"\x1aold bytes after the end mark"
CHAT_REPORT = "in line 0 of module"
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def start_tool(folder, *args, limits=(), **popen):
    """Starts mellork-memory in the folder, with limits (resource, bytes) set in the child."""
    def set_limits():
        for limit, value in limits:
            resource.setrlimit(limit, (value, value))
    return subprocess.Popen([TOOL, *args], cwd=folder.path, env=environment("C.UTF-8"),
                            preexec_fn=set_limits,
                            stdin=subprocess.DEVNULL, stdout=popen.pop("stdout", subprocess.PIPE),
                            stderr=popen.pop("stderr", subprocess.PIPE), **popen)


def run_tool(folder, *args, limits=(), timeout=120):
    process = start_tool(folder, *args, limits=limits)
    try:
        output, errors = process.communicate(timeout=timeout)
    finally:
        process.kill()
    return process.returncode, output.decode(errors="replace"), errors.decode(errors="replace")


def reading_from(pid, path):
    """Whether the process has the file open and has read some of it, from its descriptors'
    positions; a descriptor that closes meanwhile counts as not reading."""
    for fd in pathlib.Path("/proc/%d/fd" % pid).glob("*"):
        try:
            if os.path.realpath(fd) != path:
                continue
            info = (fd.parent.parent / "fdinfo" / fd.name).read_text()
        except OSError:
            continue
        if int(info.split("pos:", 1)[1].split()[0]) > 0:
            return True
    return False


def lines_file(count, text="a line of dialogue to import, number %d"):
    """The UTF-8 bytes of count numbered LF lines, and the memory lines they become."""
    lines = [(text % i) for i in range(count)]
    return "".join(line + "\n" for line in lines).encode(), crlf(*lines)


class ToolFaultTest(unittest.TestCase):
    def setUp(self):
        self.folder = ChatFolder()
        self.addCleanup(self.folder.close)

    def memory(self):
        return self.folder.read("CHATDATA.TXT")


class ImportFaultTest(ToolFaultTest):
    def setUp(self):
        super().setUp()
        self.folder.write("CHATDATA.TXT", OLD_MEMORY)

    def test_memory_running_out_in_an_import_leaves_the_memory_as_it_was(self):
        limit = [(resource.RLIMIT_AS, 80 << 20)]
        if run_tool(self.folder, "--version", limits=limit)[0] != 0:
            self.skipTest("the sanitizers cannot run under an address-space limit")
        short, short_lines = lines_file(100000)
        # Lines are spooled, so any number of short ones fits in little memory; one huge line not.
        self.folder.write("short.txt", short)
        self.assertEqual(run_tool(self.folder, "import", "short.txt", limits=limit)[0], 0)
        self.assertEqual(self.memory(), crlf("---", "old", "---") + short_lines)
        self.folder.write("CHATDATA.TXT", OLD_MEMORY)
        self.folder.write("huge.txt", short + b"x" * (60 << 20) + b"\n")
        status, _, errors = run_tool(self.folder, "import", "short.txt", "huge.txt", limits=limit)
        self.assertEqual(status, 2, errors)
        self.assertIn("mellork-memory: out of memory; nothing imported", errors)
        self.assertNotIn(CHAT_REPORT, errors)
        self.assertEqual(self.memory(), OLD_MEMORY)

    def test_a_signal_at_any_moment_of_an_import_leaves_all_of_it_or_none(self):
        source, source_lines = lines_file(400000)
        self.folder.write("in.txt", source)
        started = time.monotonic()
        self.assertEqual(run_tool(self.folder, "import", "in.txt")[0], 0)
        duration = time.monotonic() - started
        imported = crlf("---", "old", "---") + source_lines
        moments = [(signum, i / 10) for signum in SIGNALS for i in range(12)]

        def attempt(moment):
            signum, fraction = moment
            folder = ChatFolder()
            try:
                folder.write("CHATDATA.TXT", OLD_MEMORY)
                os.link(self.folder.path / "in.txt", folder.path / "in.txt")
                process = start_tool(folder, "import", "in.txt")
                time.sleep(fraction * duration)
                process.send_signal(signum)
                _, errors = process.communicate(timeout=120)
                memory = folder.read("CHATDATA.TXT")
                if process.returncode == 0 and memory == imported:
                    return "finished"
                undone = memory == OLD_MEMORY and b"nothing imported" in errors
                if process.returncode == 128 + signum and undone:
                    return "stopped"
                if process.returncode == -signum and memory == OLD_MEMORY:
                    return "before the handler"
                return "status %d, %d bytes, %r" % (process.returncode, len(memory), errors[-300:])
            finally:
                folder.close()
        endings = in_parallel(attempt, moments)
        wrong = [(moment, ending) for moment, ending in zip(moments, endings)
                 if ending not in ("finished", "stopped", "before the handler")]
        self.assertEqual(wrong, [])
        stopped = endings.count("stopped")
        print("import signalled at %d moments: %d stopped" % (len(moments), stopped),
              file=sys.stderr)
        self.assertGreater(stopped, len(moments) // 3)

    def test_a_signal_while_the_memory_grows_takes_back_what_was_appended(self):
        source, source_lines = lines_file(600000)
        self.folder.write("in.txt", source)
        memory = self.folder.path / "CHATDATA.TXT"
        full = len(crlf("---", "old", "---") + source_lines)

        def frozen_while_growing(signum):
            """Freezes the import once the memory has grown, and signals it. None when the import
            was over before it could be seen half way, as on a machine busy elsewhere."""
            self.folder.write("CHATDATA.TXT", OLD_MEMORY)
            process = start_tool(self.folder, "import", "in.txt")
            while process.poll() is None and os.path.getsize(memory) <= len(OLD_MEMORY):
                time.sleep(0.0005)
            process.send_signal(signal.SIGSTOP)
            half_way = process.poll() is None and os.path.getsize(memory) < full
            process.send_signal(signum)
            process.send_signal(signal.SIGCONT)
            _, errors = process.communicate(timeout=120)
            return (process.returncode, errors) if half_way else None

        for signum in SIGNALS:
            with self.subTest(signal=signum):
                ending = next(filter(None, (frozen_while_growing(signum) for _ in range(3))), None)
                self.assertIsNotNone(ending, "the import was never caught half way")
                status, errors = ending
                self.assertEqual(status, 128 + signum, errors)
                self.assertIn(b"interrupted; nothing imported", errors)
                self.assertEqual(self.memory(), OLD_MEMORY)

    def test_a_file_size_limit_in_the_middle_of_appending_puts_the_memory_back(self):
        # The spool fits under the limit; the memory, already large, reaches it half way.
        old = crlf("---", *["an old line %d" % i for i in range(100000)]) + b"\x1a" + b"stale" * 20
        source, _ = lines_file(60000)
        self.folder.write("CHATDATA.TXT", old)
        self.folder.write("in.txt", source)
        status, _, errors = run_tool(self.folder, "import", "in.txt",
                                     limits=[(resource.RLIMIT_FSIZE, len(old) + len(source) // 2)])
        self.assertEqual(status, 2, errors)
        self.assertIn("mellork-memory: CHATDATA.TXT: Disk full; nothing imported", errors)
        self.assertGreater(len(source), 2 << 20)
        self.assertEqual(self.memory(), old)

    def test_lines_added_to_a_file_after_it_was_read_are_never_imported(self):
        first, first_lines = lines_file(1000, "first file, line %d")
        second, second_lines = lines_file(600000, "second file, line %d")
        self.folder.write("first.txt", first)
        self.folder.write("second.txt", second)
        process = start_tool(self.folder, "import", "first.txt", "second.txt")
        target = str(self.folder.path / "second.txt")
        # Once the second file is being read, the first one has been: the files are read in turn.
        # Being open is not enough, for the tool looks at every file before it reads the first.
        while process.poll() is None and not reading_from(process.pid, target):
            time.sleep(0.0005)
        with open(self.folder.path / "first.txt", "ab") as appended:
            appended.write(b"unchecked \xff byte\nlate line\n")
        output, errors = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 0, errors)
        self.assertIn(b"imported 601000 lines from 2 files", output)
        self.assertEqual(self.memory(),
                         crlf("---", "old", "---") + first_lines + crlf("---") + second_lines)

    def start_outside_appender(self):
        """Starts the shell loop that appends to the memory without the lock; the function it
        returns stops the loop and gives how many lines it appended."""
        appender = subprocess.Popen(["sh", "-c", OUTSIDE_APPENDER, "sh", "CHATDATA.TXT"],
                                    cwd=self.folder.path)
        self.addCleanup(appender.kill)

        def stop():
            (self.folder.path / "stop").touch()
            appender.wait(timeout=60)
            return int(self.folder.read("appended"))
        return stop

    def test_lines_appended_without_the_lock_during_an_import_are_kept(self):
        source, source_lines = lines_file(600000)
        self.folder.write("in.txt", source)
        old = crlf("---", "old")
        imported = crlf("---").split(b"\r\n")[:-1] + source_lines.split(b"\r\n")[:-1]
        for attempt in range(3):
            self.folder.write("CHATDATA.TXT", old)
            stop = self.start_outside_appender()
            status, _, errors = run_tool(self.folder, "import", "in.txt")
            appended = stop()
            self.assertEqual(status, 0, errors)
            lines = new_lines(self.memory(), old)
            self.assertEqual([line for line in lines if line != OUTSIDE_LINE], imported)
            self.assertEqual(lines.count(OUTSIDE_LINE), appended)
            first, last = lines.index(b"---"), len(lines) - lines[::-1].index(imported[-1])
            between = lines[first:last].count(OUTSIDE_LINE)
            print("attempt %d: %d outside lines, %d of them among the imported ones"
                  % (attempt, appended, between), file=sys.stderr)
            if between > 0:
                break
            (self.folder.path / "stop").unlink()
        self.assertGreater(between, 0, "the shell never appended while the import did")

    def test_undoing_an_import_keeps_the_lines_appended_without_the_lock(self):
        source, _ = lines_file(600000)
        self.folder.write("in.txt", source)
        old = crlf("---", "old")

        def interrupted_half_way():
            """SIGTERM to an import frozen as soon as its first line is seen in the memory, with
            the shell loop stopped meanwhile; None when the import was over by then."""
            self.folder.write("CHATDATA.TXT", old)
            (self.folder.path / "stop").unlink(missing_ok=True)
            stop = self.start_outside_appender()
            process = start_tool(self.folder, "import", "in.txt")
            while process.poll() is None and b"number 0\r\n" not in self.memory():
                pass
            process.send_signal(signal.SIGSTOP)
            appended = stop()
            half_way = process.poll() is None and b"number 599999\r\n" not in self.memory()
            process.send_signal(signal.SIGTERM)
            process.send_signal(signal.SIGCONT)
            _, errors = process.communicate(timeout=120)
            return (process.returncode, errors, appended) if half_way else None

        ending = next(filter(None, (interrupted_half_way() for _ in range(3))), None)
        self.assertIsNotNone(ending, "the import was never caught half way")
        status, errors, appended = ending
        self.assertEqual(status, 128 + signal.SIGTERM, errors)
        self.assertIn(b"interrupted; nothing imported", errors)
        self.assertEqual(self.memory(), old + (OUTSIDE_LINE + b"\r\n") * appended)

    def test_the_memory_itself_is_refused_at_once_by_any_name(self):
        memory = crlf("---", "old")
        self.folder.write("CHATDATA.TXT", memory)
        os.symlink("CHATDATA.TXT", self.folder.path / "link.txt")
        os.link(self.folder.path / "CHATDATA.TXT", self.folder.path / "hard.txt")
        self.folder.write("ok.txt", b"fine\n")
        for name in ("CHATDATA.TXT", "./CHATDATA.TXT", "link.txt", "hard.txt"):
            with self.subTest(name):
                status, _, errors = run_tool(self.folder, "import", "ok.txt", name, timeout=20)
                self.assertEqual(status, 2, errors)
                self.assertIn("%s: this is the memory CHATDATA.TXT itself" % name, errors)
                self.assertEqual(self.memory(), memory)


class ToolEndingTest(ToolFaultTest):
    def test_every_command_acts_on_a_signal_also_while_its_reader_does_not_read(self):
        big = crlf(*["line number %d of the memory" % i for i in range(1500000)])
        # Each line holds a LF, so check reports every one of them.
        split = crlf(*["line %d\nsplit" % i for i in range(200000)])
        exchanges = [s for i in range(4000) for s in ("GUEST> line %d" % i, "Mellork> x")]
        transcript = crlf("---01-01-2000 00:00:00 GUEST", *exchanges)
        commands = [
            ("export", big, ("export",)), ("check", split, ("check",)),
            ("explain", big, ("explain", "memory 1234")),
            ("replay", crlf("---", "line 1", "one"), ("replay", "chat.log")),
        ]
        for name, memory, args in commands:
            folder = ChatFolder()
            self.addCleanup(folder.close)
            folder.write("CHATDATA.TXT", memory)
            folder.write("chat.log", transcript)
            for signum in SIGNALS:
                with self.subTest(name, signal=signum):
                    # Nobody reads the output, so a command that writes enough comes to wait.
                    process = start_tool(folder, *args)
                    time.sleep(0.2)
                    process.send_signal(signum)
                    try:
                        process.wait(timeout=30)
                    finally:
                        process.kill()
                    errors = process.stderr.read().decode()
                    self.assertEqual(process.returncode, 128 + signum, errors)
                    self.assertEqual(errors, "mellork-memory: interrupted\n")
                    self.assertEqual(folder.read("CHATDATA.TXT"), memory)

    def test_output_that_cannot_be_written_fails_with_the_tools_own_message(self):
        self.folder.write("CHATDATA.TXT", crlf("---", "hello", "hi"))
        self.folder.write("in.txt", b"new\n")
        for args in [("export",), ("check",), ("explain", "hello"), ("--help",),
                     ("import", "--help")]:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                process = start_tool(self.folder, *args, stdout=full)
                _, errors = process.communicate(timeout=60)
                self.assertEqual((process.returncode, errors.decode()),
                                 (2, "mellork-memory: standard output: Disk full\n"))
        with open("/dev/full", "wb") as full:
            process = start_tool(self.folder, "import", "in.txt", stdout=full)
            _, errors = process.communicate(timeout=60)
        # The import itself was done when its report could not be written.
        self.assertEqual(process.returncode, 2)
        self.assertEqual(self.memory(), crlf("---", "hello", "hi", "---", "new"))

    def test_a_reader_that_leaves_early_ends_the_tool_quietly(self):
        self.folder.write("CHATDATA.TXT", crlf(*["line %d" % i for i in range(300000)]))
        for args in [("export",), ("--help",)]:
            with self.subTest(args=args):
                reader, writer = os.pipe()
                os.close(reader)
                process = start_tool(self.folder, *args, stdout=writer)
                os.close(writer)
                _, errors = process.communicate(timeout=60)
                self.assertEqual((process.returncode, errors), (128 + signal.SIGPIPE, b""))
        pipeline = subprocess.run("%s export | head -n 2; exit ${PIPESTATUS[0]}" % TOOL, shell=True,
                                  executable="/bin/bash", cwd=self.folder.path,
                                  env=environment("C.UTF-8"), capture_output=True, timeout=60)
        self.assertEqual((pipeline.returncode, pipeline.stdout, pipeline.stderr),
                         (128 + signal.SIGPIPE, b"line 0\nline 1\n", b""))


if __name__ == "__main__":
    unittest.main()
