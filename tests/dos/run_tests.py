"""Runs the DOSBox end-to-end tests and closes with a plain 'N passed, N failed' line for CI.

Usage: /usr/bin/python3 tests/dos/run_tests.py [path to MELLORK.COM]
"""
import os
import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent

if len(sys.argv) > 1:
    os.environ["MELLORK_COM"] = str(pathlib.Path(sys.argv[1]).resolve())
# The suite imports the test harness and reruns the redirected end-to-end tests, both in tests/.
sys.path.insert(0, str(HERE.parent))
suite = unittest.defaultTestLoader.discover(str(HERE), pattern="test_*.py", top_level_dir=str(HERE))
result = unittest.TextTestRunner(verbosity=2).run(suite)
failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
passed = result.testsRun - failed - len(result.skipped)
print("dos: %d passed, %d failed" % (passed, failed))
sys.exit(0 if failed == 0 and result.testsRun > 0 else 1)
