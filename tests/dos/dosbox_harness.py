"""Runs MELLORK.COM in DOSBox with no display, standard input and output redirected to files.

A chat folder is mounted as drive C: and is the program's current folder; the program, its input,
its output and its exit status live in a second folder mounted as D:. DOS gives new files
upper-case names, so the folder finds files whatever the case of the name asked for.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "e2e"))

import harness  # noqa: E402  (the POSIX end-to-end harness, whose runs this one stands in for)

PROGRAM = pathlib.Path(os.environ.get(
    "MELLORK_COM", pathlib.Path(__file__).resolve().parents[2] / "build" / "dos" / "MELLORK.COM"))

RUN_BATCH = r"""@ECHO OFF
C:
D:\MELLORK.COM {args}< D:\IN.TXT > D:\OUT.TXT
IF ERRORLEVEL 255 GOTO stopped
IF ERRORLEVEL 1 GOTO other
ECHO status 0 > D:\STATUS.TXT
GOTO done
:stopped
ECHO status 255 > D:\STATUS.TXT
GOTO done
:other
ECHO status other > D:\STATUS.TXT
:done
"""

CONFIG = """[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "{chat}"
mount d "{run}"
CALL D:\\RUN.BAT
exit
"""


class Run:
    def __init__(self, status, output):
        self.status = status
        self.output = output
        self.errors = b""


class DosChatFolder(harness.ChatFolder):
    """The POSIX harness's chat folder, with runs in DOSBox instead of the POSIX program."""

    def _name(self, name):
        for entry in self.path.iterdir():
            if entry.name.upper() == name.upper():
                return entry.name
        return name.upper()

    def write(self, name, data):
        super().write(self._name(name), data)

    def read(self, name):
        return super().read(self._name(name))

    def exists(self, name):
        return super().exists(self._name(name))

    def run(self, typed=b"", args=(), locale="C", timeout=120):
        """Runs the program with the typed bytes as standard input; the arguments are one DOS tail."""
        if locale != "C":
            raise ValueError("DOS streams carry code page 866 only")
        with tempfile.TemporaryDirectory(prefix="mellork-dos-") as run_dir:
            run_path = pathlib.Path(run_dir)
            (run_path / "MELLORK.COM").write_bytes(PROGRAM.read_bytes())
            (run_path / "IN.TXT").write_bytes(typed)
            tail = " ".join(args) + " " if args else ""
            (run_path / "RUN.BAT").write_bytes(RUN_BATCH.format(args=tail).replace("\n", "\r\n").encode())
            (run_path / "dosbox.conf").write_text(CONFIG.format(chat=self.path, run=run_path))
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=run_dir)
            subprocess.run(["dosbox", "-conf", str(run_path / "dosbox.conf"), "-noconsole"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=env, timeout=timeout, check=True)
            status = (run_path / "STATUS.TXT").read_text().split()[1]
            return Run(int(status) if status.isdigit() else -1, (run_path / "OUT.TXT").read_bytes())
