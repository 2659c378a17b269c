#!/usr/bin/python3
"""Prints the whole program's figures from program_bench.py's program.tsv as the Markdown tables of
bench/README.md. Call: bench/tables.py program.tsv"""
import csv
import sys


def ms(value):
    return f"{float(value) * 1000:.1f}"


def seconds(value):
    return value if value == "n/a" else f"{float(value):.2f} s"


def megabytes(value):
    return f"{int(value) / 1e6:.0f} MB"


def power(lines):
    lines = int(lines)
    exponent = len(str(lines)) - 1
    return f"10^{exponent}" if lines == 10 ** exponent else str(lines)


def main():
    with open(sys.argv[1], newline="") as table:
        rows = list(csv.DictReader(table, delimiter="\t"))
    print("| lines | set | cores | per exchange: wall / CPU | steady: median / wall / CPU "
          "| reference: wall / CPU | CPU ratio | grep -c -F | first answer | with a kept index "
          "| same answers |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        ratio = float(row["reference_cpu"]) / max(float(row["steady_cpu"]), 1e-4)
        print(f"| {power(row['lines'])} | {row['set']} | {row['cores']} "
              f"| {ms(row['wall'])} / {ms(row['cpu'])} "
              f"| {ms(row['steady_median'])} / {ms(row['steady_wall'])} / {ms(row['steady_cpu'])} "
              f"| {ms(row['reference_wall'])} / {ms(row['reference_cpu'])} | {ratio:.0f}x "
              f"| {ms(row['grep'])} | {seconds(row['first_answer'])} "
              f"| {seconds(row['first_answer_kept'])} "
              f"| {int(row['compared']) - int(row['differing'])}/{row['compared']} |")
    print()
    print("| lines | corpus | file | peak resident (2N run, all cores) | anonymous | file-mapped |")
    print("|---|---|---|---|---|---|")
    for row in rows:
        if row["cores"].startswith("all") and row["set"] != "two-letter":
            print(f"| {power(row['lines'])} | {row['corpus']} | {megabytes(row['file_bytes'])} "
                  f"| {megabytes(row['peak_rss'])} | {megabytes(row['anon_peak'])} "
                  f"| {megabytes(row['file_peak'])} |")


if __name__ == "__main__":
    main()
