"""The Help button of the native program: it starts xdg-open, found on PATH, with the help
page's absolute path as its one argument; when the page is missing or xdg-open fails, an
error box comes up over the panel, keeps the panel's input while it is up, and goes with
Return; the program runs on in every case.

xdg-open is a stand-in that logs its arguments and ends with the exit code a case gives it."""

import os
import shutil
import stat
import sys
import time
import unittest

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import x11_session  # noqa: E402
from harness import wait_until  # noqa: E402

SCREEN = (1280, 1024)
HELP_BUTTON = (549 + 69 // 2, 4 + 24 // 2)  # in the panel's client area
OUTER_GROW = (96 + 8, 112 + 9)  # UpDown1's upper arrow, which changes the overlay's shape
ARROW_RIGHT = (312 + 13, 32 + 13)
STAND_IN = """#!/bin/sh
# Logs its arguments, one a line after their count, and ends as the test asks.
{{ echo "$#"; for a in "$@"; do echo "$a"; done; }} >> '{log}'
sleep {pause}
exit {code}
"""


def children(pid, states=None):
    """The PIDs of the process's children, only those in one of the given states when given."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat_file:
                # The command name in parentheses may hold blanks; state and parent follow it.
                state, parent = stat_file.read().rsplit(")", 1)[1].split()[:2]
        except OSError:
            continue
        if int(parent) == pid and (states is None or state in states):
            found.append(int(entry))
    return found


def wakeups(pid):
    """How often the process has been switched out so far."""
    with open(f"/proc/{pid}/status") as status:
        fields = dict(line.split(":", 1) for line in status.read().splitlines())
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])


def zombie_children(pid):
    """The PIDs of the process's children that ended and were never waited for."""
    return children(pid, "Z")


class HelpButton(unittest.TestCase):
    def start(self, viewer_exit_code, with_pages, viewer_pause=0):
        """A session whose program's PATH begins with the stand-in; without pages, the program
        runs from a copy in a folder with no help beside it."""
        self.session = x11_session.Session(*SCREEN)
        self.addCleanup(self.session.stop)
        stand_in_dir = os.path.join(self.session.dir, "bin")
        os.makedirs(stand_in_dir)
        self.log = os.path.join(self.session.dir, "xdg-open.txt")
        stand_in = os.path.join(stand_in_dir, "xdg-open")
        with open(stand_in, "w") as script:
            script.write(STAND_IN.format(log=self.log, code=viewer_exit_code, pause=viewer_pause))
        os.chmod(stand_in, os.stat(stand_in).st_mode | stat.S_IXUSR)
        exe = x11_session.config.exe
        if not with_pages:
            folder = os.path.join(self.session.dir, "Star Tools")
            os.makedirs(folder)
            exe = shutil.copy2(exe, folder)
        env = dict(self.session.env, PATH=stand_in_dir + os.pathsep + os.environ.get("PATH", ""))
        self.session.start_program(exe=exe, env=env)
        self.panel = self.session.panel()
        return os.path.realpath(os.path.join(os.path.dirname(exe), "help", "index.html"))

    def at(self, client_point):
        return self.panel["rect"][0] + client_point[0], self.panel["rect"][1] + client_point[1]

    def viewer_starts(self):
        """Each start's arguments."""
        try:
            with open(self.log) as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            return []
        starts = []
        while lines:
            count = int(lines[0])
            starts.append(lines[1:1 + count])
            lines = lines[1 + count:]
        return starts

    def shape(self):
        return self.session.overlay()["bounding"]

    def test_help_starts_viewer_on_page(self):
        page = self.start(viewer_exit_code=0, with_pages=True)
        self.assertTrue(os.path.isfile(page))
        for clicks in (1, 2):
            with self.subTest(clicks=clicks):
                self.session.quick_click(*self.at(HELP_BUTTON))
                wait_until(lambda: len(self.viewer_starts()) >= clicks, x11_session.SETTLE_TIMEOUT, "xdg-open to start")
                self.assertEqual(self.viewer_starts(), [[page]] * clicks)
        # Once no viewer is left the program has collected each one's exit code, and would have
        # shown an error box by the time it collected it.
        wait_until(lambda: not children(self.session.program.pid), x11_session.SETTLE_TIMEOUT,
                   "the program to collect its ended viewers")
        self.session.settle()
        self.assertIsNone(self.session.named("Error"))
        self.assertIsNone(self.session.program.poll())
        self.assertEqual(zombie_children(self.session.program.pid), [])

    def test_program_sleeps_while_viewer_runs_and_collects_it_when_it_ends(self):
        self.start(viewer_exit_code=0, with_pages=True, viewer_pause=3)
        # A click on an arrow stops the nudge timer, which otherwise ticks from start-up on.
        self.session.quick_click(*self.at(ARROW_RIGHT))
        self.session.quick_click(*self.at(HELP_BUTTON))
        wait_until(lambda: self.viewer_starts(), x11_session.SETTLE_TIMEOUT, "xdg-open to start")
        time.sleep(0.3)
        before = wakeups(self.session.program.pid)
        time.sleep(1.5)
        self.assertLessEqual(wakeups(self.session.program.pid) - before, 3, "the idle program wakes while the viewer runs")
        # The viewer ends 3 s after its start; nothing else happens meanwhile.
        time.sleep(1.5)
        wait_until(lambda: not zombie_children(self.session.program.pid), 2, "the ended viewer to be collected")

    def test_error_box_when_help_cannot_be_shown(self):
        cases = [("page missing", 0, False, 0), ("viewer fails", 4, True, 1)]
        for case, exit_code, with_pages, viewer_starts in cases:
            with self.subTest(case=case):
                self.start(viewer_exit_code=exit_code, with_pages=with_pages)
                self.session.quick_click(*self.at(HELP_BUTTON))
                box = wait_until(lambda: self.session.named("Error"), x11_session.SETTLE_TIMEOUT, "the error box")
                self.assertEqual(box["transient_for"], self.panel["id"])
                self.assertEqual(len(self.viewer_starts()), viewer_starts)

                # While the box is up the panel takes no clicks; once Return has closed it, it does.
                shape = self.shape()
                self.session.quick_click(*self.at(OUTER_GROW))
                self.session.settle()
                self.assertEqual(self.shape(), shape, "the panel took a click while the error box was up")
                self.session.key("Return")
                wait_until(lambda: self.session.named("Error") is None, x11_session.SETTLE_TIMEOUT,
                           "the error box to close")
                self.session.quick_click(*self.at(OUTER_GROW))
                wait_until(lambda: self.shape() != shape, x11_session.SETTLE_TIMEOUT, "the panel to work on")
                self.assertIsNone(self.session.program.poll())
                self.session.stop()


if __name__ == "__main__":
    x11_session.main()
