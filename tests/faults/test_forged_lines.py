"""A name on the command line that holds CR or LF cannot forge transcript lines: the bytes become
blanks, as end marks do, and the run adds its three transcript lines and nothing else."""
import unittest

from harness.faults import MEMORY, TRANSCRIPT, ChatFolder, crlf, without_stamps


class ForgedLinesTest(unittest.TestCase):
    def test_line_breaks_in_a_command_line_name_become_blanks(self):
        cases = [
            ("EVE\r\n---01-01-1990 00:00:00 ADMIN\r\nADMIN> rm all",
             b"EVE  ---01-01-1990 00:00:00 ADMIN  ADMIN> RM ALL"),
            ("lone\rcr", b"LONE CR"),
            ("lone\nlf", b"LONE LF"),
            ("x\x1ay\r", b"X Y"),
        ]
        for name, logged in cases:
            with self.subTest(name=name):
                folder = ChatFolder()
                self.addCleanup(folder.close)
                run = folder.run(crlf("bye"), args=[name])
                self.assertEqual(run.status, 0, run.output)
                stamp = b"---01-01-2000 00:00:00"
                self.assertEqual(without_stamps(folder.read(TRANSCRIPT)),
                                 without_stamps(crlf(stamp + b" " + logged, stamp, "")))
                self.assertEqual(folder.read(MEMORY), crlf("---"))


if __name__ == "__main__":
    unittest.main()
