"""The platform contract suite (tests/unit/PlatformContractTest.cpp) against the real Win32
platform: the Windows test program built from it runs under Wine on a virtual display. Here
--exe names that test program, not Reruzere."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# The suite waits about 2 s in all; Wine may start slowly on a loaded machine.
CONTRACT_TIMEOUT = 120


class PlatformContractUnderWine(unittest.TestCase):
    def test_the_win32_platform_keeps_the_contract(self):
        session = harness.Session(harness.config, 1024, 768)
        try:
            code, output = session.run(harness.config.exe, "--gtest_color=no", timeout=CONTRACT_TIMEOUT)
        finally:
            session.stop()
        self.assertIn("[  PASSED  ]", output, output[-4000:])
        self.assertEqual(code, 0, output[-4000:])


if __name__ == "__main__":
    harness.main()
