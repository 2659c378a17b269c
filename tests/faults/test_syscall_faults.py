"""Every system call on either file failing in turn, injected with strace: each one ends in the error
stop with its report and status 255, and both files keep their old bytes and whole lines only.

A clean traced run counts the calls on the two files; then each call number of each kind fails once,
with ENOSPC (reported as 61) and with EIO (reported as 57). Both files start with an end mark and old
bytes after it, so lines are written over old bytes and a failure has those to put back."""
import collections
import os
import re
import shutil
import subprocess
import sys
import unittest

from harness.faults import (MEMORY, PROGRAM, TRANSCRIPT, ChatFolder, Files, Reference, crlf,
                            environment, in_parallel, fixed_stamps, reported_error)

STARTING_FILES = {
    "plain files": Files(crlf("---", "hello", "hi there", "what", "nothing"), crlf("an earlier run")),
    "end marks": Files(crlf("---", "hello", "hi there") + b"\x1aold bytes\r\n",
                       crlf("an earlier run") + b"\x1a" + b"x" * 40),
}
TYPED = crlf("Guest", "hello", "what", "bye")
ERRORS = {"ENOSPC": 61, "EIO": 57}
CALL = re.compile(r"^(\d+) +(\w+)\(", re.M)


def strace_works():
    return shutil.which("strace") and subprocess.run(
        ["strace", "-f", "-qq", "-o", "/dev/null", "true"], stderr=subprocess.DEVNULL).returncode == 0


def traced(folder, injection=None, trace="/dev/null"):
    """Runs the dialogue under strace, which only sees (and only fails) calls on the two files."""
    paths = []
    for name in (MEMORY, TRANSCRIPT):
        paths += ["-P", name, "-P", str(folder.path / name)]
    injecting = ["-e", "inject=%s:error=%s:when=%d" % injection] if injection else []
    # LeakSanitizer cannot work under a tracer.
    env = environment(ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    return subprocess.run(["strace", "-f", "-qq", "-o", trace, *paths, *injecting, PROGRAM], input=TYPED,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder.path, env=env, timeout=120)


def calls_on_the_files(files):
    """How often the clean run makes each system call on the two files, in the thread that makes it
    most often: strace counts the calls of each thread apart when it injects a failure, and the
    memory is indexed on a thread beside the program's. Also the writes of the lines in their order,
    each as its call and its number among the calls of its kind: a line goes at the end with write,
    over an end mark with pwrite64."""
    folder = ChatFolder()
    try:
        files.put(folder.path)
        trace = folder.path.parent / (folder.path.name + ".trace")
        traced(folder, trace=str(trace))
        calls = CALL.findall(trace.read_text())
        counts = collections.Counter()
        for (_, call), count in collections.Counter(calls).items():
            counts[call] = max(counts[call], count)
        trace.unlink()
        seen, line_writes = collections.Counter(), []
        for _, call in calls:
            if call in ("write", "pwrite64"):
                seen[call] += 1
                line_writes.append((call, seen[call]))
        return counts, line_writes
    finally:
        folder.close()


@unittest.skipUnless(strace_works(), "strace is missing or may not trace here")
class SyscallFaultTest(unittest.TestCase):
    def test_each_call_on_the_files_failing_in_turn_is_an_error_stop_with_whole_lines(self):
        for setup, files in STARTING_FILES.items():
            with self.subTest(setup):
                reference = Reference.of(files, TYPED)
                counts, line_writes = calls_on_the_files(files)
                self.assertEqual(len(line_writes), counts["fdatasync"], line_writes)
                self.assertGreater(len(line_writes), 5, counts)
                injections = [(call, error, n) for call, count in sorted(counts.items())
                              for error in ERRORS for n in range(1, count + 1)]

                def inject(injection):
                    folder = ChatFolder()
                    try:
                        files.put(folder.path)
                        run = traced(folder, injection)
                        after = Files.of(folder.path)
                        found = reference.failures(after)
                        if (run.returncode, reported_error(run.stdout)) != (255, ERRORS[injection[1]]):
                            found.append("ended with %d: ...%r %r" % (run.returncode, run.stdout[-120:],
                                                                      run.stderr[-300:]))
                        return ["%s %s #%d: %s" % (*injection, text) for text in found], fixed(after)
                    finally:
                        folder.close()

                results = dict(zip(injections, in_parallel(inject, injections)))
                failures = sum((found for found, _ in results.values()), [])
                # Each line is one write and one sync: a line whose sync failed must be taken back,
                # leaving the files as a failure of that line's write does.
                failures += ["fdatasync %s #%d kept its line" % (error, n) for call, error, n in injections
                             if call == "fdatasync" and results[call, error, n][1] != results[
                                 (*line_writes[n - 1][:1], error, line_writes[n - 1][1])][1]]
                self.assertEqual(failures[:8], [])
                print("%s: %d injections into %s" % (setup, len(injections), dict(counts)), file=sys.stderr)


def fixed(files):
    return {name: fixed_stamps(data or b"") for name, data in files.data.items()}

if __name__ == "__main__":
    unittest.main()
