"""The memories the tests start from, each read from its one file."""
from harness import SOURCE

STARTER = (SOURCE / "data" / "CHATDATA.TXT").read_bytes()
DOS_STARTER = (SOURCE / "data" / "dos" / "CHATDATA.TXT").read_bytes()


def memory_lines(path):
    """The lines of a memory file as texts."""
    return path.read_bytes().decode("cp866").split("\r\n")[:-1]


# The memory of the worked example as it stood when the user said "Where do you live?" in run 1;
# the unit tests of the reference engine read the same file.
EXAMPLE = memory_lines(SOURCE / "tests" / "fixtures" / "worked_example.txt")
# The memory prepared before run 1: up to the separator that run 1 began with.
PREPARED = EXAMPLE[:14]
