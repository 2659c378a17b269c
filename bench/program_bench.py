#!/usr/bin/python3
"""The whole program as a user meets it: build/bin/mellork started on a memory with redirected
input (a name, N exchanges, bye), on 1 core, 2 cores and all of them (taskset). For each run: the
wall and CPU time, the peak resident memory and, sampled from /proc, its anonymous and file-mapped
parts. Per exchange = (the run of N exchanges - a start-and-bye run) / N; steady state = (the run of
2N - the run of N) / N, both started over a kept index where the program keeps one, and the median
gap between answers in the second half of the 2N run. The
reference is the same program seeing no room for an index (its own /proc/meminfo in a private mount
namespace), so that it answers by the streamed passes as a user on a small machine meets them;
every answer of every run is compared with the reference's for as many exchanges as it ran."""
import argparse
import os
import pathlib
import random
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ANSWER = b"\r\nMellork> "
NO_ROOM = "MemTotal: 65536 kB\nMemFree: 4 kB\nMemAvailable: 4 kB\n"
# The line of the start that leaves a kept index: its words are in no memory, so that the lines it
# adds score nothing later.
UNMATCHED = b"qxzqj vvqxzj"
# Real text: the fortune cookies that Debian's fortunes and fortunes-min packages ship (UTF-8),
# without their ASCII art.
FORTUNES = pathlib.Path("/usr/share/games/fortunes")
SKIPPED_FORTUNES = {"ascii-art"}


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


class Run:
    """One start of the program on a script of typed lines."""

    def __init__(self, command, folder, typed, env):
        self.answers, self.answer_times = [], []
        self.anon_peak = self.file_peak = 0
        start = time.monotonic()
        program = subprocess.Popen(command, cwd=folder, env=env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        program.stdin.write(crlf(b"Bench", *typed, b"bye"))
        program.stdin.close()
        shown = b""
        while True:
            if select.select([program.stdout], [], [], 0.02)[0]:
                part = os.read(program.stdout.fileno(), 65536)
                if not part:
                    break
                shown += part
                now = time.monotonic() - start
                while len(self.answer_times) < shown.count(ANSWER):
                    self.answer_times.append(now)
            self.sample_memory(program.pid)
        _, status, usage = os.wait4(program.pid, 0)
        self.wall = time.monotonic() - start
        self.cpu = usage.ru_utime + usage.ru_stime
        self.peak_rss = usage.ru_maxrss * 1024
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"program_bench: {' '.join(map(str, command))} ended with status {status}")
        for piece in shown.split(ANSWER)[1:]:
            self.answers.append(piece.split(b"\r\n", 1)[0])

    def sample_memory(self, pid):
        try:
            fields = dict(line.split(":", 1) for line in open(f"/proc/{pid}/status"))
        except (OSError, ValueError):
            return
        if "RssAnon" in fields:
            self.anon_peak = max(self.anon_peak, int(fields["RssAnon"].split()[0]) * 1024)
            self.file_peak = max(self.file_peak, int(fields["RssFile"].split()[0]) * 1024)

    @property
    def first_answer(self):
        return self.answer_times[0] if self.answer_times else float("nan")


class Memory:
    """A private copy of a memory, put back to its first size after every run, since runs append."""

    def __init__(self, source, folder):
        self.folder = folder
        self.path = folder / "CHATDATA.TXT"
        self.size = source.stat().st_size
        folder.mkdir(parents=True, exist_ok=True)
        if not self.path.exists() or self.path.stat().st_size < self.size:
            shutil.copyfile(source, self.path)
        self.restore()

    def restore(self):
        os.truncate(self.path, self.size)
        (self.folder / "chat.log").unlink(missing_ok=True)


def real_text_memory(path, lines):
    """The fortunes, one run of lines each, repeated to the given count, code page 866, CR LF."""
    entries = real_text_entries()
    with open(path, "wb") as out:
        written = 0
        while written < lines:
            for entry in entries:
                for line in [b"---"] + entry:
                    if written == lines:
                        return
                    out.write(line + b"\r\n")
                    written += 1


def real_text_entries():
    entries = []
    for source in sorted(FORTUNES.glob("*")):
        if source.suffix or source.name in SKIPPED_FORTUNES or not source.is_file():
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for entry in text.split("\n%\n"):
            lines = [line.strip().encode("cp866", errors="replace") for line in entry.splitlines()]
            lines = [line for line in lines if line]
            if len(lines) >= 2:
                entries.append(lines)
    if not entries:
        sys.exit(f"program_bench: no fortunes in {FORTUNES} (apt-get install fortunes)")
    return entries


def real_text_queries(count):
    lines = [line for entry in real_text_entries() for line in entry if len(line.split()) >= 3]
    return random.Random(11).sample(lines, count)


def utf8(cp866_lines):
    return [line.decode("cp866").encode("utf-8") for line in cp866_lines]


def time_grep(folder, typed):
    """Median time of grep -c -F of each line's words over the memory, counted into a file."""
    seconds = []
    for line in typed:
        patterns = folder / "grep-patterns.txt"
        patterns.write_bytes(b"\n".join(line.decode("utf-8").encode("cp866").split()) + b"\n")
        start = time.monotonic()
        with open(folder / "grep-count.txt", "wb") as count:
            grep = subprocess.run(["grep", "-c", "-F", "-f", patterns, "CHATDATA.TXT"], cwd=folder,
                                  stdout=count, env={"LC_ALL": "C", "PATH": os.environ["PATH"]})
        seconds.append(time.monotonic() - start)
        if grep.returncode > 1:
            sys.exit("program_bench: grep failed")
    return statistics.median(seconds)


class Bench:
    def __init__(self, options):
        self.options = options
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="mellork-bench-"))
        self.meminfo = self.scratch / "meminfo"
        self.meminfo.write_text(NO_ROOM)
        bind = 'mount --bind "$1" /proc/meminfo && shift && exec "$@"'
        self.no_room = ["unshare", "-m", "/bin/sh", "-c", bind, "sh", str(self.meminfo)]
        if subprocess.run(self.no_room + ["true"], capture_output=True).returncode != 0:
            sys.exit("program_bench: no private mount namespace may be made here (run as root)")

    def env(self, cache):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env.update(LC_ALL="C.UTF-8", XDG_CACHE_HOME=str(cache), HOME=str(self.scratch))
        return env

    def run(self, memory, typed, cores=None, reference=False, cache=None):
        """One run on a cache folder of its own unless named (so: no kept index), then the memory
        as it was."""
        fresh = cache is None
        cache = cache or self.scratch / "cache"
        if fresh:
            shutil.rmtree(cache, ignore_errors=True)
        command = [self.options.program]
        if reference:
            command = self.no_room + command
        if cores:
            command = ["taskset", "-c", cores] + command
        try:
            return Run(command, memory.folder, typed, self.env(cache))
        finally:
            if fresh:
                memory.restore()

    def kept_index_runs(self, memory, typed, cores):
        """Starts over the cache folder that a first start of one exchange left (the program keeps
        an index there): one of one exchange right after it, then one of N and one of 2N exchanges,
        each on the memory as the first start left it; None when the program keeps nothing."""
        cache = self.scratch / "kept-cache"
        shutil.rmtree(cache, ignore_errors=True)
        n = self.options.exchanges
        try:
            self.run(memory, [UNMATCHED], cores, cache=cache)
            if not any(path.is_file() for path in cache.rglob("*")):
                return None
            kept_size = memory.path.stat().st_size
            runs = []
            for count in (1, n, 2 * n):
                if memory.path.stat().st_size != kept_size:
                    os.truncate(memory.path, kept_size)
                runs.append(self.run(memory, typed[:count], cores, cache=cache))
            return runs
        finally:
            memory.restore()

    def measure(self, lines, corpus, name, memory, typed, reference_count):
        n = self.options.exchanges
        reference0 = self.run(memory, [], reference=True)
        reference = self.run(memory, typed[:reference_count], reference=True)
        expected = reference.answers
        grep = time_grep(memory.folder, typed[:self.options.grep_exchanges])
        rows = []
        for label, cores in self.core_choices():
            start, single, double = (self.run(memory, typed[:count], cores)
                                     for count in (0, n, 2 * n))
            kept = self.kept_index_runs(memory, typed, cores)
            # The steady state as a later start meets it: with nothing built or kept beside.
            steady = (single, double) if kept is None else (kept[1], kept[2])
            compared = differing = 0
            for pair in {(single, double), steady}:
                for run in pair:
                    got = run.answers[:len(expected)]
                    compared += len(got)
                    differing += sum(a != b for a, b in zip(got, expected))
                    if run.answers[:n] != pair[0].answers:
                        differing += 1
            later = steady[1].answer_times
            gaps = [b - a for a, b in zip(later[n:], later[n + 1:])]
            row = {
                "lines": lines, "corpus": corpus, "set": name, "cores": label, "exchanges": n,
                "wall": (single.wall - start.wall) / n, "cpu": (single.cpu - start.cpu) / n,
                "steady_wall": (steady[1].wall - steady[0].wall) / n,
                "steady_cpu": (steady[1].cpu - steady[0].cpu) / n,
                "steady_median": statistics.median(gaps) if gaps else float("nan"),
                "first_answer": single.first_answer,
                "first_answer_kept": "n/a" if kept is None else kept[0].first_answer,
                "anon_kept": "n/a" if kept is None else kept[0].anon_peak,
                "peak_rss": double.peak_rss, "anon_peak": double.anon_peak,
                "file_peak": double.file_peak,
                "reference_wall": (reference.wall - reference0.wall) / max(reference_count, 1),
                "reference_cpu": (reference.cpu - reference0.cpu) / max(reference_count, 1),
                "reference_exchanges": reference_count, "grep": grep,
                "compared": compared, "differing": differing, "file_bytes": memory.size,
            }
            rows.append(row)
            print(readable(row), flush=True)
        return rows

    def core_choices(self):
        everything = len(os.sched_getaffinity(0))
        return [("1", "0"), ("2", "0,1"), (f"all ({everything})", None)]


COLUMNS = ["lines", "corpus", "set", "cores", "exchanges", "wall", "cpu", "steady_wall",
           "steady_cpu", "steady_median", "first_answer", "first_answer_kept", "peak_rss",
           "anon_peak", "file_peak", "reference_wall", "reference_cpu", "reference_exchanges",
           "grep", "compared", "differing", "file_bytes", "anon_kept"]


def ms(seconds):
    return seconds if isinstance(seconds, str) else f"{seconds * 1000:.1f}"


def readable(row):
    kept = row["first_answer_kept"]
    if not isinstance(kept, str):
        kept = f"{kept:.2f} s (anon {row['anon_kept'] // 1000000} MB)"
    return (f"{row['corpus']:9} {row['set']:10} cores {row['cores']:7} per exchange "
            f"{ms(row['wall'])} ms wall {ms(row['cpu'])} ms CPU; steady "
            f"{ms(row['steady_wall'])} / {ms(row['steady_cpu'])} ms "
            f"(median {ms(row['steady_median'])}); reference {ms(row['reference_wall'])} / "
            f"{ms(row['reference_cpu'])} ms; grep {ms(row['grep'])} ms; first answer "
            f"{row['first_answer']:.2f} s, kept index {kept}; peak {row['peak_rss'] // 1000000} MB "
            f"(anon {row['anon_peak'] // 1000000}, file {row['file_peak'] // 1000000}); "
            f"same answers "
            f"{row['compared'] - row['differing']}/{row['compared']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--data", type=pathlib.Path, required=True,
                        help="where the reply benchmark left DATA/LINES with its query sets")
    parser.add_argument("--program", required=True)
    parser.add_argument("--results", type=pathlib.Path, required=True)
    parser.add_argument("--exchanges", type=int, default=30)
    parser.add_argument("--reference-exchanges", type=int, default=30)
    parser.add_argument("--grep-exchanges", type=int, default=5)
    options = parser.parse_args()
    options.program = os.path.abspath(options.program)
    options.data = options.data.resolve()
    bench = Bench(options)
    generated = options.data / str(options.lines)
    real = options.data / f"real-{options.lines}"
    real.mkdir(parents=True, exist_ok=True)
    if not (real / "CHATDATA.TXT").exists():
        real_text_memory(real / "CHATDATA.TXT", options.lines)
    count = 2 * options.exchanges
    sets = [("generated", name, generated,
             utf8((generated / f"queries-{name}.txt").read_bytes().splitlines()[:count]))
            for name in ("typical", "two-letter")]
    sets.append(("real-text", "real-text", real, utf8(real_text_queries(count))))
    rows = []
    try:
        for corpus, name, folder, typed in sets:
            memory = Memory(folder / "CHATDATA.TXT", folder / "program")
            rows += bench.measure(options.lines, corpus, name, memory, typed,
                                  min(options.reference_exchanges, count))
    finally:
        shutil.rmtree(bench.scratch, ignore_errors=True)
    new = not options.results.exists()
    with open(options.results, "a") as out:
        if new:
            out.write("\t".join(COLUMNS) + "\n")
        for row in rows:
            out.write("\t".join(str(row[c]) for c in COLUMNS) + "\n")
    if any(row["differing"] for row in rows):
        sys.exit("program_bench: answers differ from the reference's")


if __name__ == "__main__":
    main()
