"""What sharing to a phone costs: the native program's CPU time while the Collimation window
measures the X11 probe's synthetic star (ten reads a second), without sharing (--measure) and
sharing with one page following the event stream (--share, the page read here as a phone's
browser would), taking turns, --runs times each way over --seconds after a settling second. The
program's threads are counted in each run: sharing off has none of the server's.

Standard library only; it reuses bench_collimation.py's native session.
"""

import argparse
import os
import http.client
import re
import statistics
import threading
import time

from bench_collimation import TIMEOUT, Native, reading
from harness import cpu_seconds, wait_until

ADDRESS = re.compile(r"http://[0-9.]+:(\d+)/([A-Za-z0-9_-]{22})/")


class Page(threading.Thread):
    """One phone following the event stream on loopback, reading every byte it is sent."""

    def __init__(self, port, token):
        super().__init__(daemon=True)
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        self.connection.request("GET", f"/{token}/events")
        self.response = self.connection.getresponse()
        self.received = 0
        self.start()

    def run(self):
        try:
            while chunk := self.response.read1(65536):
                self.received += len(chunk)
        except (OSError, http.client.HTTPException):
            pass  # the program closed the stream on its way out

    def stop(self):
        self.connection.close()


def run_once(platform, share, seconds):
    session = platform.session
    # The program's log gathers every run's output: this run's address is the one after the others.
    printed_before = len(ADDRESS.findall(session.read_log("program"))) if os.path.exists(session.log_path("program")) else 0
    session.start_program(exe=platform.builds["this build"], args=["--share"] if share else ["--measure"], settle=False)
    session.x_command("xdotool", "windowmove", str(session.panel()["id"]), "10", "10")
    pid = session.program.pid
    wait_until(lambda: reading(platform.caption()), TIMEOUT, "a measured offset in the caption")
    page = None
    if share:
        printed = wait_until(lambda: ADDRESS.findall(session.read_log("program"))[printed_before:], TIMEOUT,
                             "the address printed")
        page = Page(int(printed[0][0]), printed[0][1])
    time.sleep(1.0)
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - started
    used = cpu_seconds(pid) - before
    threads = len(os.listdir(f"/proc/{pid}/task"))
    received = page.received if page else 0
    code = platform.end()
    if page:
        page.stop()
    return {"share": share, "percent": 100 * used / elapsed, "threads": threads, "received": received, "exit": code}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the native program (release build)")
    parser.add_argument("--probe", required=True, help="the X11 probe, rz_x11_probe")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    args.before_program = None
    platform = Native(args)
    try:
        runs = [run_once(platform, share, args.seconds) for _ in range(args.runs) for share in (False, True)]
    finally:
        platform.stop()
    print(f"CPU of one core, native, measuring, {args.seconds:g} s a run, median of {args.runs} runs")
    print("| run | program | threads | bytes a page received | exit codes |")
    print("|---|---|---|---|---|")
    medians = {}
    for share in (False, True):
        these = [r for r in runs if r["share"] == share]
        medians[share] = statistics.median(r["percent"] for r in these)
        print(f"| {'sharing, one page' if share else 'not sharing'} | {medians[share]:.2f} % "
              f"| {', '.join(str(r['threads']) for r in these)} "
              f"| {', '.join(str(r['received']) for r in these)} | {', '.join(str(r['exit']) for r in these)} |")
    print(f"sharing adds {medians[True] - medians[False]:.2f} % of one core")


if __name__ == "__main__":
    main()
