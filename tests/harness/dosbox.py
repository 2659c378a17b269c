"""Runs MELLORK.COM in DOSBox with no display, standard input and output redirected to files.

A chat folder is mounted as drive C: and is the program's current folder; the program, its input,
its output and its exit status live in a second folder mounted as D:. DOS gives new files
upper-case names, so the folder finds files whatever the case of the name asked for.
"""
import os
import pathlib
import re
import subprocess
import tempfile

import harness  # the POSIX runs, which these stand in for

PROGRAM = pathlib.Path(os.environ.get(
    "MELLORK_COM", pathlib.Path(__file__).resolve().parents[2] / "build" / "dos" / "MELLORK.COM"))

RUN_BATCH = r"""@ECHO OFF
C:
{before}D:\MELLORK.COM {args}{input}{output}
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
{after}"""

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


# The sources of the test tools that run beside the program in DOSBox.
TOOLS = pathlib.Path(__file__).resolve().parents[1] / "dos"

# The keys that the key feeder types, as BIOS key words: in a keys text, $ is Enter, # Backspace,
# ^ Ctrl+C and @ Ctrl+Break; a name in braces, such as {Left}, is that key; any other character is
# typed as itself.
KEY_WORDS = {"$": 0x1C0D, "#": 0x0E08, "^": 0x2E03, "@": 0x0000, "{Esc}": 0x011B, "{Home}": 0x4700,
             "{Left}": 0x4B00, "{Right}": 0x4D00, "{End}": 0x4F00, "{Ins}": 0x5200, "{Del}": 0x5300,
             "{Up}": 0x4800, "{Down}": 0x5000, "{GreyUp}": 0x48E0, "{F1}": 0x3B00,
             "{GreyLeft}": 0x4BE0, "{AltP}": 0x1900, "{CtrlBS}": 0x0E7F}


def key_words(keys):
    """The BIOS key words of a keys text, for key_feed.S, which holds up to 1024 of them."""
    words = [KEY_WORDS[key] if key in KEY_WORDS else ord(key.encode("cp866"))
             for key in re.findall(r"\{\w+\}|.", keys, re.DOTALL)]
    if len(words) > 1024:
        raise ValueError("more keys than the key feeder holds")
    return b"".join(word.to_bytes(2, "little") for word in words)


def assemble_tool(source, program):
    """A .COM test tool from its assembly source, with the binutils that build MELLORK.COM."""
    objects = program.with_suffix(".o")
    subprocess.run(["as", "--32", "-o", str(objects), str(TOOLS / source)], check=True)
    subprocess.run(["ld", "-m", "elf_i386", "-Ttext", "0x100", "--oformat", "binary",
                    "-o", str(program), str(objects)], check=True)


class Run:
    def __init__(self, status, output, screen=None):
        self.status = status
        self.output = output
        self.errors = b""
        self.screen = screen


class Screen:
    """The text screen after a run: rows of characters and of attributes, and the cursor."""

    def __init__(self, dump):
        cells, cursor = dump[:4000], dump[4000:4002]
        self.rows = [cells[r * 160:(r + 1) * 160:2].decode("cp866") for r in range(25)]
        self.colours = [cells[r * 160 + 1:(r + 1) * 160:2] for r in range(25)]
        self.cursor = (cursor[1], cursor[0])  # row, column

    def text(self, row):
        return self.rows[row].rstrip(" ")

    def colours_of(self, row):
        """The attributes of the row's cells up to its last character that is not a blank."""
        return self.colours[row][:len(self.text(row))]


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

    def run(self, typed=b"", args=(), locale="C", timeout=120, screen=False, keys=None):
        """Runs the program with the typed bytes as standard input; the arguments are one DOS tail.

        With screen set, standard output is the screen, and the run's screen is what it shows after.
        With keys (see KEY_WORDS), standard input is the keyboard too, and the keys are typed.
        """
        screen = screen or keys is not None
        if locale != "C":
            raise ValueError("DOS streams carry code page 866 only")
        with tempfile.TemporaryDirectory(prefix="mellork-dos-") as run_dir:
            run_path = pathlib.Path(run_dir)
            (run_path / "MELLORK.COM").write_bytes(PROGRAM.read_bytes())
            (run_path / "IN.TXT").write_bytes(typed)
            tail = " ".join(args) + " " if args else ""
            batch = RUN_BATCH.format(
                args=tail, before=r"D:\KEYFEED.COM" + "\n" if keys is not None else "",
                input=r"< D:\IN.TXT" if keys is None else "", output="" if screen else r" > D:\OUT.TXT",
                after=r"D:\SCRDUMP.COM" + "\n" if screen else "")
            (run_path / "RUN.BAT").write_bytes(batch.replace("\n", "\r\n").encode())
            if screen:
                assemble_tool("screen_dump.S", run_path / "SCRDUMP.COM")
            if keys is not None:
                assemble_tool("key_feed.S", run_path / "KEYFEED.COM")
                (run_path / "KEYS.BIN").write_bytes(key_words(keys))
            (run_path / "dosbox.conf").write_text(CONFIG.format(chat=self.path, run=run_path))
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=run_dir)
            subprocess.run(["dosbox", "-conf", str(run_path / "dosbox.conf"), "-noconsole"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=env, timeout=timeout, check=True)
            status = (run_path / "STATUS.TXT").read_text().split()[1]
            status = int(status) if status.isdigit() else -1
            if screen:
                return Run(status, b"", Screen((run_path / "SCREEN.BIN").read_bytes()))
            return Run(status, (run_path / "OUT.TXT").read_bytes())
