"""Runs a command on an Xvfb display of its own, which is stopped again afterwards; exits with
the command's exit code. Used for the platform contract suite against the X11 platform.

    python3 with_xvfb.py COMMAND [ARGUMENTS...]
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from harness import Xvfb  # noqa: E402


def main():
    with tempfile.TemporaryDirectory(prefix="rz-xvfb-") as folder:
        xvfb = Xvfb(1280, 1024, os.path.join(folder, "xvfb.log"))
        try:
            done = subprocess.run(sys.argv[1:], env=dict(os.environ, DISPLAY=xvfb.display), timeout=600)
        finally:
            xvfb.stop()
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
