#!/usr/bin/python3
"""How often a change of topic lands in the run meant for it: pairs of the starter table's openers,
each said as a two-line conversation on a fresh copy of the starter memory, miss when the second
answer lacks the second opener's text. Prints the miss rates, overall, after greetings in each
language, after topic answers (openers that do not greet) and for one-word second lines, and with
--worst the pairs that missed most (each with what it got). --all measures every pair of openers.

    tests/e2e/measure_topic_changes.py [--memory FILE] [--pairs N] [--seed S] [--all-greetings]
                                       [--all] [--worst K]
"""
import argparse
import collections
import concurrent.futures
import pathlib
import random
import sys

# Run by hand, so it finds the test harness and the table itself.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from e2e.test_starter_memory import TABLE, answers  # noqa: E402
from harness import WORKERS  # noqa: E402
from harness.fixtures import STARTER  # noqa: E402

GREETING_GROUPS = ("short openers", "greetings")


def openers():
    """Each first line of the table's conversations once, with its text and whether it greets."""
    chosen = {}
    for group, conversations in TABLE.items():
        for conversation in conversations:
            chosen.setdefault(conversation[0], group in GREETING_GROUPS)
    return list(chosen.items())


def russian(text):
    return any("\u0400" <= letter <= "\u04ff" for letter in text)


def pairs_to_measure(arguments):
    chosen = openers()
    if arguments.all:
        return [(first, second) for first, _ in chosen for second, _ in chosen if second != first]
    if arguments.all_greetings:
        return [(first, second) for first, greeting in chosen if greeting
                for second, _ in chosen if second != first]
    rng = random.Random(arguments.seed)
    return [tuple(o for o, _ in rng.sample(chosen, 2)) for _ in range(arguments.pairs)]


def missed(memory, pair):
    (first, _), (second, wanted) = pair
    got = answers(memory, [first, second])
    return None if len(got) == 2 and wanted.lower() in got[1].lower() else got[1:2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--memory", type=pathlib.Path, help="the memory to measure")
    parser.add_argument("--pairs", type=int, default=400)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--all-greetings", action="store_true")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--worst", type=int, default=0)
    arguments = parser.parse_args()
    pairs = pairs_to_measure(arguments)
    greetings = {line for (line, _), greeting in openers() if greeting}
    memory = arguments.memory.read_bytes() if arguments.memory else STARTER
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        results = list(pool.map(lambda pair: missed(memory, pair), pairs))
    tally = collections.defaultdict(lambda: [0, 0])
    for ((first, _), (second, _)), got in zip(pairs, results):
        kinds = ["overall"]
        if first in greetings:
            kinds.append("after Russian greetings" if russian(first) else "after English greetings")
        else:
            kinds.append("after topic answers")
        if len(second.split()) == 1:
            kinds.append("one-word second lines")
        for kind in kinds:
            tally[kind][0] += got is not None
            tally[kind][1] += 1
    for kind, (misses, total) in tally.items():
        print(f"{kind}: {misses}/{total} missed ({100 * misses / total:.0f}%)")
    worst = [(pair, got) for pair, got in zip(pairs, results) if got is not None]
    for ((first, _), (second, wanted)), got in worst[:arguments.worst]:
        print(f"{first!r} then {second!r}: wanted {wanted!r}, got {got!r}")


if __name__ == "__main__":
    main()
