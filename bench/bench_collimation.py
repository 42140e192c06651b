"""What the Collimation window costs: the program's CPU time while it measures (ten screen reads
and measurements a second) and while the window is hidden, on a 1920 x 1080 Xvfb screen with the
X11 probe's synthetic star beneath the circles and the panel moved clear of it, as a user would.
The native program and the Windows program under Wine take turns, --runs times each way, each run
measuring --seconds after a settling second; the X server's (and Wine's server's) CPU time is
shown beside. Every measuring run must show a measured offset in the window's caption. Given an
earlier build of each program (--before-program, --before-exe), its runs, hidden and measuring,
take turns with this build's under the same conditions, and its figures stand beside them.

Given --wave-frames (grey PNG frames of one star made by wave optics, which the probe shows in
turn ten times a second, as a capture program shows a camera's frames), each program also
measures that large fringed star, with the outer circle grown click by click to its disc, in
further measuring runs of its own.

Standard library only; it reuses the end-to-end harnesses for Xvfb, the Wine prefix and the star.
"""

import argparse
import json
import os
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(HERE, os.pardir, "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, os.pardir, "tests", "e2e", "x11"))
import harness  # noqa: E402
import x11_session  # noqa: E402
from harness import cpu_seconds, wait_until  # noqa: E402
from live_measurement import START, DonutWindow, reading  # noqa: E402
from overlay_geometry import OUTER_SIZE, circles  # noqa: E402
from test_behaviours import OUTER_GROW  # noqa: E402

SCREEN = (1920, 1080)
CENTRE = tuple(round(c) for c in circles(SCREEN)[0][:2])  # the circles' centre at start-up
PANEL_CORNER = [10, 10]
TIMEOUT = 30
GROW_PERCENT = 105  # one click on the outer circle's upper arrow


class PictureWindow(DonutWindow):
    """The X11 probe's window showing the grey PNG frames `files` in turn beneath every window,
    centred at `centre`."""

    def __init__(self, probe_command, env, folder, processes, centre, files):
        with open(files[0], "rb") as first:
            width, height = struct.unpack(">II", first.read(24)[16:24])  # the PNG's header chunk
        self.left, self.top = centre[0] - width // 2, centre[1] - height // 2
        self.log = os.path.join(folder, "picture.txt")
        with open(self.log, "wb") as out:
            self.process = subprocess.Popen([*probe_command, "picture", str(self.left), str(self.top), *files], env=env,
                                            stdin=subprocess.PIPE, stdout=out, stderr=subprocess.DEVNULL)
        processes.append(self.process)
        self.shown = 0
        self.wait_shown()


def grow_clicks(diameter):
    """The clicks on the outer circle's upper arrow that bring its outline from its start-up size
    to the star's disc of this diameter, px."""
    size, clicks = OUTER_SIZE[1], 0
    while abs(size * GROW_PERCENT // 100 - diameter) < abs(size - diameter):
        size, clicks = size * GROW_PERCENT // 100, clicks + 1
    return clicks


def star_for(platform, args, wave):
    """The star beneath the circles: the synthetic donut, or the wave-optics frames in turn."""
    if not wave:
        return DonutWindow([args.probe], platform.session.env, platform.session.dir, platform.session.processes, CENTRE,
                           START)
    files = sorted(os.path.join(args.wave_frames, f) for f in os.listdir(args.wave_frames) if f.endswith(".png"))
    return PictureWindow([args.probe], platform.session.env, platform.session.dir, platform.session.processes, CENTRE,
                         files)


class Native:
    name = "native (X11)"

    def __init__(self, args, wave=False):
        self.args = args
        self.builds = {"this build": os.path.abspath(args.program),
                       "before": args.before_program and os.path.abspath(args.before_program)}
        x11_session.config = x11_session.Config(argparse.Namespace(exe=args.program, probe=args.probe, emulator=""))
        self.session = x11_session.Session(*SCREEN)
        self.donut = star_for(self, args, wave)
        self.server = self.session.xvfb.process.pid

    def start(self, measure, build):
        self.session.start_program(exe=self.builds[build], args=["--measure"] if measure else [], settle=False)
        self.session.x_command("xdotool", "windowmove", str(self.session.panel()["id"]),
                               *(str(v) for v in PANEL_CORNER))
        return self.session.program.pid

    def click_panel(self, point):
        wait_until(lambda: self.session.panel()["rect"][:2] == PANEL_CORNER, TIMEOUT, "the panel moved")
        left, top = self.session.panel()["rect"][:2]
        self.session.quick_click(left + point[0], top + point[1])

    def caption(self):
        found = [w["name"] for w in self.session.windows()["windows"] if (w["name"] or "").startswith("Collimation")]
        return found[0] if found else None

    def end(self):
        self.session.close(self.session.panel())
        return self.session.wait_program_exit()

    def stop(self):
        self.session.stop()


class Wine:
    name = "Windows under Wine"

    def __init__(self, args, wave=False):
        config = argparse.Namespace(exe=os.path.abspath(args.exe), probe=os.path.abspath(args.win_probe),
                                    template_prefix=harness.ensure_template(os.path.abspath(args.template)), save_screenshots=False)
        self.session = harness.Session(config, *SCREEN)
        self.donut = star_for(self, args, wave)
        self.server = None
        self.builds = {"this build": config.exe, "before": args.before_exe and os.path.abspath(args.before_exe)}

    def start(self, measure, build):
        self.session.config.exe = self.builds[build]
        self.session.start_program(windows=3 if measure else 2, args=["--measure"] if measure else [], settle=False)
        panel = [w for w in self.session.visible_windows() if w["caption"] == "Control Panel"][0]
        self.session.move_window(panel, *PANEL_CORNER)
        if self.server is None:
            self.server = next(pid for pid in self.session.prefix_processes()
                               if open(f"/proc/{pid}/comm").read().startswith("wineserver"))
        return self.session.program.pid

    def click_panel(self, point):
        panel = [w for w in self.session.visible_windows() if w["caption"] == "Control Panel"][0]
        self.session.click(panel["client"][0] + point[0], panel["client"][1] + point[1])

    def caption(self):
        found = [w["caption"] for w in self.session.windows()["windows"]
                 if w["visible"] and w["caption"].startswith("Collimation")]
        return found[0] if found else None

    def end(self):
        panel = [w for w in self.session.visible_windows() if w["caption"] == "Control Panel"][0]
        self.session.close(panel)
        return self.session.wait_program_exit()

    def stop(self):
        self.session.stop()


def run_once(platform, measure, seconds, build="this build", grow=0):
    pid = platform.start(measure, build)
    for _ in range(grow):
        platform.click_panel(OUTER_GROW)
    if measure:
        wait_until(lambda: reading(platform.caption()), TIMEOUT, "a measured offset in the caption")
    time.sleep(1.0)
    before, server_before, started = cpu_seconds(pid), cpu_seconds(platform.server), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - started
    used, server_used = cpu_seconds(pid) - before, cpu_seconds(platform.server) - server_before
    caption = platform.caption()
    code = platform.end()
    return {"build": build, "measuring": measure, "star": "fringed" if grow else "synthetic", "percent": 100 * used / elapsed,
            "server_percent": 100 * server_used / elapsed, "caption": caption, "exit": code}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the native program (release build)")
    parser.add_argument("--probe", required=True, help="the X11 probe, rz_x11_probe")
    parser.add_argument("--exe", required=True, help="Reruzere.exe (release build)")
    parser.add_argument("--win-probe", required=True, help="the Wine tests' probe.exe")
    parser.add_argument("--template", required=True, help="a Wine template prefix folder, made when missing")
    parser.add_argument("--before-program", help="an earlier build of the native program, measured beside this one")
    parser.add_argument("--before-exe", help="an earlier build of Reruzere.exe, measured beside this one")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--wave-frames", help="a folder of grey PNG frames of a large star made by wave optics")
    parser.add_argument("--wave-radius", type=float, default=150, help="the disc radius of that star, px")
    parser.add_argument("--only", choices=("native", "wine"), help="measure one of the two programs alone")
    parser.add_argument("--json", help="where to write every figure")
    args = parser.parse_args()

    results = {}
    for kind in [k for k in (Native, Wine) if args.only in (None, k.__name__.lower())]:
        platform = kind(args)
        builds = [build for build, path in platform.builds.items() if path]
        turns = [(measure, build) for measure in (False, True) for build in builds]
        try:
            runs = [run_once(platform, measure, args.seconds, build) for _ in range(args.runs) for measure, build in turns]
        finally:
            platform.stop()
        if args.wave_frames:
            platform = kind(args, wave=True)
            try:
                runs += [run_once(platform, True, args.seconds, build, grow_clicks(2 * args.wave_radius))
                         for _ in range(args.runs) for build in builds]
            finally:
                platform.stop()
        results[kind.name] = runs

    print(f"CPU of one core, {SCREEN[0]} x {SCREEN[1]}, {args.seconds:g} s a run, median of {args.runs} runs")
    print("| program | build | window | program | X server / wineserver | runs' captions | exit codes |")
    print("|---|---|---|---|---|---|---|")
    rows = ((False, "this build", "synthetic"), (False, "before", "synthetic"), (True, "this build", "synthetic"),
            (True, "before", "synthetic"), (True, "this build", "fringed"), (True, "before", "fringed"))
    for name, runs in results.items():
        for measure, build, star in rows:
            these = [r for r in runs if r["measuring"] == measure and r["build"] == build and r["star"] == star]
            if not these:
                continue
            window = ("measuring" if measure else "hidden") + (", large fringed star" if star == "fringed" else "")
            print(f"| {name} | {build} | {window} "
                  f"| {statistics.median(r['percent'] for r in these):.2f} % "
                  f"| {statistics.median(r['server_percent'] for r in these):.2f} % "
                  f"| {', '.join(sorted({str(r['caption']) for r in these}))} "
                  f"| {', '.join(str(r['exit']) for r in these)} |")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(results, out, indent=1)


if __name__ == "__main__":
    main()
