"""A Windows test program of ours built with GoogleTest (tests/win32: the platform contract suite
against the real Win32 platform, or the Win32 platform's own tests), run under Wine on a virtual
display. Here --exe names that test program, not Reruzere."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# Each program runs well under a minute; Wine may start slowly on a loaded machine.
PROGRAM_TIMEOUT = 120


class GoogleTestProgramUnderWine(unittest.TestCase):
    def test_every_test_of_the_program_passes(self):
        session = harness.Session(harness.config, 1024, 768)
        try:
            code, output = session.run(harness.config.exe, "--gtest_color=no", timeout=PROGRAM_TIMEOUT)
        finally:
            session.stop()
        self.assertIn("[  PASSED  ]", output, output[-4000:])
        self.assertEqual(code, 0, output[-4000:])


if __name__ == "__main__":
    harness.main()
