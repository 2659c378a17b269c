"""The benchmark's command lines: usage and status 2 on wrong arguments, and a small run whose results
go where the caller says while the committed results stay as they are."""
import os
import pathlib
import subprocess
import tempfile
import unittest

from harness import PROGRAM, SOURCE

BENCH = pathlib.Path(os.environ.get("MELLORK_BENCH",
                                    pathlib.Path(PROGRAM).parents[1] / "bench" / "mellork_reply_bench"))
SCRIPT = SOURCE / "bench" / "run-bench.sh"


class BenchTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = pathlib.Path(scratch.name)

    def run_in_folder(self, *command):
        return subprocess.run(command, cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=300)

    def test_wrong_arguments_give_the_usage_and_status_2_and_do_nothing(self):
        cases = [
            (BENCH, "--lines", "abc"), (BENCH, "--lines", "-5"), (BENCH, "--lines"), (BENCH, "--frames", "3"),
            (SCRIPT, "--max-lines", "abc"), (SCRIPT, "--max-lines"), (SCRIPT, "--out", "x", "--update-results"),
            (SCRIPT, "1000"),
        ]
        for command in cases:
            with self.subTest(command[1:]):
                run = self.run_in_folder(*command)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn("Usage:", run.stderr)
                self.assertEqual(list(self.folder.iterdir()), [])

    def test_help_gives_the_usage_and_runs_nothing(self):
        for program in (BENCH, SCRIPT):
            with self.subTest(program.name):
                run = self.run_in_folder(program, "--help")
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                self.assertTrue(run.stdout.startswith("Usage:"), run.stdout)
                self.assertEqual(list(self.folder.iterdir()), [])

    def test_a_small_run_writes_its_results_to_the_named_folder_only(self):
        committed = SOURCE / "bench" / "results"
        before = {path.name: path.read_bytes() for path in committed.iterdir()}
        run = self.run_in_folder(SCRIPT, "--max-lines", "2000", "--build", BENCH.parents[1],
                                 "--data", "data", "--out", "out")
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = (self.folder / "out" / "results.tsv").read_text().splitlines()
        self.assertEqual([row.split("\t")[:2] for row in rows],
                         [["2000", name] for name in ("typical", "common", "two-letter", "lacking")])
        self.assertIn("memory 2000 lines", (self.folder / "out" / "report.txt").read_text())
        # The whole program on 1, 2 and all cores, per corpus, every answer the reference's.
        table = (self.folder / "out" / "program.tsv").read_text().splitlines()
        header, *runs = [row.split("\t") for row in table]
        runs = [dict(zip(header, row)) for row in runs]
        sets = [("generated", "typical"), ("generated", "two-letter"), ("real-text", "real-text")]
        self.assertEqual([(run["corpus"], run["set"], run["cores"][0]) for run in runs],
                         [(corpus, name, cores) for corpus, name in sets for cores in "12a"])
        for run in runs:
            self.assertGreater(int(run["compared"]), 0)
            self.assertEqual(run["differing"], "0")
        self.assertTrue((self.folder / "data" / "real-2000" / "CHATDATA.TXT").exists())
        self.assertTrue((self.folder / "data" / "2000" / "CHATDATA.TXT").exists())
        self.assertEqual({path.name: path.read_bytes() for path in committed.iterdir()}, before)


if __name__ == "__main__":
    unittest.main()
