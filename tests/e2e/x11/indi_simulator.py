"""A real indiserver with INDI's telescope and CCD simulators, the CCD serving the FITS files of a
folder, on a free loopback port; the server and its drivers in a process group of their own,
stopped together by the server's PID. Every wait is bounded. Needs indi-bin."""

import os
import signal
import socket
import subprocess

from harness import wait_until

DEVICE = "CCD Simulator"
START_TIMEOUT = 10
SET_TIMEOUT = 15


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class IndiSimulator:

    def __init__(self, folder, log_path):
        self.port = free_port()
        # The local socket's name is abstract (no file): one per server, so that tests run side by side.
        with open(log_path, "ab") as log:
            self.process = subprocess.Popen(
                ["indiserver", "-p", str(self.port), "-u", f"rz-e2e-indi-{self.port}", "-r", "0",
                 "indi_simulator_telescope", "indi_simulator_ccd"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        try:
            wait_until(lambda: answers(self.port), START_TIMEOUT, "indiserver to listen")
            # The CCD simulator needs the telescope's beside it; its folder once it is connected.
            for assignment in ("Telescope Simulator.CONNECTION.CONNECT=On", f"{DEVICE}.CONNECTION.CONNECT=On"):
                if not self.set(assignment):
                    raise RuntimeError(f"indi_setprop {assignment} failed")
            wait_until(lambda: self.set(f"{DEVICE}.CCD_DIRECTORY_LOCATION.LOCATION={folder}"), START_TIMEOUT,
                       "the CCD simulator to take its folder")
            if not self.set(f"{DEVICE}.CCD_DIRECTORY_TOGGLE.INDI_ENABLED=On"):
                raise RuntimeError("the CCD simulator does not serve its folder")
        except BaseException:
            self.stop()
            raise

    def address(self):
        return f"indi://127.0.0.1:{self.port}/{DEVICE}"

    def set(self, assignment):
        return subprocess.run(["indi_setprop", "-h", "127.0.0.1", "-p", str(self.port), "-t", "5", assignment],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=SET_TIMEOUT).returncode == 0

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(5)
