#!/usr/bin/python3
"""Import speed of each format: generates a file of about 100 MB per format (seeded, English and
Russian), imports it into an empty memory with mellork-memory and prints MB/s of input and the
ratio to plain text. Run by hand: bench/import_speed.py [mellork-memory] [size in MB]."""
import json
import pathlib
import random
import subprocess
import sys
import tempfile
import time

WORDS = ("the you and to of it is that in what we me this he for my on have your do was not no "
         "привет как дела что это ты мы он она да нет хорошо спасибо где когда почему").split()
KINDS = [("text", "txt"), ("srt", "srt"), ("vtt", "vtt"), ("chat", "txt"), ("json", "json"),
         ("csv", "csv"), ("tsv", "tsv")]


def sentences(rng):
    while True:
        words = (rng.choice(WORDS) for _ in range(rng.randint(3, 12)))
        yield " ".join(words).capitalize() + rng.choice(".?!")


def clock(ms, comma=True):
    s, ms = divmod(ms, 1000)
    return "%02d:%02d:%02d%s%03d" % (s // 3600, s // 60 % 60, s % 60, "," if comma else ".", ms)


def part_of(kind, n, say, rng):
    t = n * 3000
    if kind == "text":
        return next(say) + "\n"
    if kind == "srt":
        return "%d\n%s --> %s\n<i>%s</i>\n- %s\n\n" % (
            n, clock(t), clock(t + 2000), next(say), next(say))
    if kind == "vtt":
        return "%s --> %s\n<v A>%s\n\n" % (clock(t, False), clock(t + 2000, False), next(say))
    if kind == "chat":
        day = n // 2000
        return "[%02d.%02d.20, %02d:%02d:%02d] %s: %s\n" % (
            day % 28 + 1, day // 28 % 12 + 1, n // 3600 % 24, n // 60 % 60, n % 60,
            rng.choice("AB"), next(say))
    if kind == "json":
        message = {"id": n, "type": "message", "date_unixtime": str(n * 30),
                   "from_id": rng.choice(["u1", "u2"]), "text": next(say)}
        return ("" if n == 1 else ",\n") + json.dumps(message, ensure_ascii=False)
    if kind == "csv":
        return '"%s","%s"\r\n' % (next(say).replace(" ", ", ", 1), next(say))
    return "%s\t%s\n" % (next(say), next(say))


def generate(kind, size, rng):
    say = sentences(rng)
    head = {"vtt": "WEBVTT\n\n", "json": '{"name": "bench", "messages": [\n'}.get(kind, "")
    parts, total, n = [head], 0, 0
    while total < size:
        n += 1
        parts.append(part_of(kind, n, say, rng))
        total += len(parts[-1].encode())
    parts.append("\n]}\n" if kind == "json" else "")
    return "".join(parts).encode()


def main():
    default = pathlib.Path(__file__).parents[1] / "build/bin/mellork-memory"
    tool = str(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else default).resolve())
    size = int(sys.argv[2] if len(sys.argv) > 2 else 100) * 10**6
    base = None
    with tempfile.TemporaryDirectory() as folder:
        for kind, extension in KINDS:
            path = pathlib.Path(folder) / ("in." + extension)
            path.write_bytes(generate(kind, size, random.Random(kind)))
            (pathlib.Path(folder) / "CHATDATA.TXT").write_bytes(b"")
            start = time.monotonic()
            done = subprocess.run([tool, "import", path.name], cwd=folder, capture_output=True,
                                  text=True)
            seconds = time.monotonic() - start
            if done.returncode != 0:
                sys.exit(done.stderr)
            megabytes = path.stat().st_size / 1e6
            base = base or megabytes / seconds
            print("%-5s %6.1f MB %5.1f s %6.1f MB/s %5.2f of plain text  %s" % (
                kind, megabytes, seconds, megabytes / seconds, megabytes / seconds / base,
                done.stdout.splitlines()[0]))
            path.unlink()


if __name__ == "__main__":
    main()
