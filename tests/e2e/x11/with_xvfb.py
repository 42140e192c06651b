"""Runs a command on an X display of its own, which is stopped again afterwards; exits with the
command's exit code. Used for the platform contract suite and the display tests of the X11
platform. The display is an Xvfb, or with --xwayland weston's headless Xwayland.

    python3 with_xvfb.py [--xwayland] COMMAND [ARGUMENTS...]
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from harness import Xvfb  # noqa: E402


def main():
    command = sys.argv[1:]
    server_class = Xvfb
    if command[:1] == ["--xwayland"]:
        from x11_session import WestonXwayland
        server_class = WestonXwayland
        command = command[1:]
    with tempfile.TemporaryDirectory(prefix="rz-xvfb-") as folder:
        server = server_class(1280, 1024, os.path.join(folder, "server.log"))
        try:
            done = subprocess.run(command, env=dict(os.environ, DISPLAY=server.display), timeout=600)
        finally:
            server.stop()
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
