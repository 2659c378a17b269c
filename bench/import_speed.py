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


def sentences(rng):
    while True:
        yield " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12))).capitalize() + rng.choice(".?!")


def clock(ms, comma=True):
    s, ms = divmod(ms, 1000)
    return "%02d:%02d:%02d%s%03d" % (s // 3600, s // 60 % 60, s % 60, "," if comma else ".", ms)


def generate(kind, size, rng):
    say = sentences(rng)
    parts, total, n = [], 0, 0
    if kind == "vtt":
        parts.append("WEBVTT\n\n")
    if kind == "json":
        parts.append('{"name": "bench", "messages": [\n')
    while total < size:
        n += 1
        t = n * 3000
        if kind == "text":
            part = next(say) + "\n"
        elif kind == "srt":
            part = "%d\n%s --> %s\n<i>%s</i>\n- %s\n\n" % (n, clock(t), clock(t + 2000), next(say), next(say))
        elif kind == "vtt":
            part = "%s --> %s\n<v A>%s\n\n" % (clock(t, False), clock(t + 2000, False), next(say))
        elif kind == "chat":
            d = n // 2000
            part = "[%02d.%02d.20, %02d:%02d:%02d] %s: %s\n" % (
                d % 28 + 1, d // 28 % 12 + 1, n // 60 // 60 % 24, n // 60 % 60, n % 60, rng.choice("AB"), next(say))
        elif kind == "json":
            message = {"id": n, "type": "message", "date_unixtime": str(n * 30), "from": rng.choice("AB"),
                       "from_id": rng.choice(["u1", "u2"]), "text": next(say)}
            part = ("" if n == 1 else ",\n") + json.dumps(message, ensure_ascii=False)
        elif kind == "csv":
            part = '"%s","%s"\r\n' % (next(say).replace(" ", ", ", 1), next(say))
        else:
            part = "%s\t%s\n" % (next(say), next(say))
        parts.append(part)
        total += len(part.encode())
    if kind == "json":
        parts.append("\n]}\n")
    return "".join(parts).encode()


def main():
    tool = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1] / "build/bin/mellork-memory")
    tool = str(tool.resolve())
    size = int(sys.argv[2] if len(sys.argv) > 2 else 100) * 10**6
    base = None
    with tempfile.TemporaryDirectory() as folder:
        for kind, extension in [("text", "txt"), ("srt", "srt"), ("vtt", "vtt"), ("chat", "txt"),
                                ("json", "json"), ("csv", "csv"), ("tsv", "tsv")]:
            path = pathlib.Path(folder) / ("in." + extension)
            path.write_bytes(generate(kind, size, random.Random(kind)))
            (pathlib.Path(folder) / "CHATDATA.TXT").write_bytes(b"")
            start = time.monotonic()
            done = subprocess.run([tool, "import", path.name], cwd=folder, capture_output=True, text=True)
            seconds = time.monotonic() - start
            if done.returncode != 0:
                sys.exit(done.stderr)
            rate = path.stat().st_size / 1e6 / seconds
            base = base or rate
            print("%-5s %6.1f MB %6.1f s %7.1f MB/s  %.2f of plain text   %s" % (
                kind, path.stat().st_size / 1e6, seconds, rate, rate / base, done.stdout.splitlines()[0]))
            path.unlink()


if __name__ == "__main__":
    main()
