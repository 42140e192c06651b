"""Measures the native X11 program against the floor of any X11 program of its shape
(baseline_x11: the same two windows, bare Xlib) and prints a table of the figures and ratios.

What it measures, on one 1920 x 1080 Xvfb screen for the whole run:
- start-up: from spawning the process until both its windows are mapped, program and baseline
  taking turns, median of --runs each after one discarded pair; the baseline runs a second time
  with the program's font opened through Xft, to show what text alone costs;
- peak memory: the process's peak resident set (VmHWM) one second after both windows are mapped,
  median of the same runs;
- idle CPU: the process's CPU time over --idle seconds right after start-up, with the program's
  50 ms nudge timer running, and the X server's CPU time meanwhile;
- nudge: an arrow held --hold-ms at a time, --holds times, alternately right and left: the
  program's CPU time per tick (release build), and the overlay's repaints and new shapes per tick
  (diagnostic build, --diag-program);
- a size step: --growth clicks on the outer circle's upper arrow, each waited for: the time from
  the end of the click's handler until the overlay is repainted and re-shaped (diagnostic build);
- the binary: its size (stripped by the release build) and the shared libraries it links.
Given an earlier build (--before-program), its start-up runs take their turn with the others, and
its start-up, peak memory and binary size stand beside this build's.
Every run is ended by a close request to its managed window and must exit with code 0.

Standard library only; libX11 is reached through ctypes.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, HERE)
from bench import cpu_seconds, peak_memory_kib  # noqa: E402
from xmaps import MapWatcher  # noqa: E402

SCREEN = (1920, 1080)
START_TIMEOUT = 30
SETTLE = 1.0
# Where the program puts its windows on this screen (the overlay's side, the panel's client area)
# and its circles' boxes in the overlay at start-up; the baseline copies them.
OVERLAY = (474, 54, 972)
PANEL = (1000, 371, 624, 169)
RINGS = ((408, 410, 156, 153), (450, 450, 72, 73))
SIZES = [(OVERLAY[2], OVERLAY[2]), PANEL[2:]]


class Screen:
    """One Xvfb display, the watcher of its maps, and the processes started on it."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="rz-bench-native-")
        display_file = os.path.join(self.dir, "display")
        with open(display_file, "w") as out, open(os.path.join(self.dir, "xvfb.log"), "w") as log:
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                                          "-noreset", "-nolisten", "tcp"], stdout=out, stderr=log)
        deadline = time.monotonic() + START_TIMEOUT
        while not open(display_file).read().strip():
            if time.monotonic() > deadline:
                self.xvfb.kill()
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)
        self.display = ":" + open(display_file).read().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.watcher = MapWatcher(self.display)
        self.running = None

    def stop(self):
        if self.running and self.running.poll() is None:
            self.running.kill()
            self.running.wait()
        self.watcher.close()
        self.xvfb.terminate()
        self.xvfb.wait(START_TIMEOUT)

    def start(self, argv):
        """Starts a program and returns it with the seconds until both its windows were mapped."""
        self.watcher.drain()
        started = time.monotonic()
        with open(os.path.join(self.dir, "run.log"), "ab") as log:
            self.running = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        mapped = self.watcher.wait_for(SIZES, START_TIMEOUT)
        return self.running, mapped - started

    def end(self, process):
        """Asks the managed window to close and returns the exit code."""
        self.watcher.request_close(self.watcher.windows[SIZES[1]])
        code = process.wait(START_TIMEOUT)
        self.running = None
        return code


def baseline_argv(path, *extra):
    numbers = [*OVERLAY, *PANEL, *RINGS[0], *RINGS[1]]
    return [path, *(str(n) for n in numbers), *extra]


def measure_startup(screen, args):
    turns = [("baseline", baseline_argv(args.baseline)), ("program", [args.program]),
             ("baseline_font", baseline_argv(args.baseline, "font"))]
    if args.before_program:
        turns.insert(2, ("before", [args.before_program]))
    runs = {name: [] for name, _ in turns}
    for index in range(args.runs + 1):
        for name, argv in turns:
            process, seconds = screen.start(argv)
            time.sleep(SETTLE)
            memory = peak_memory_kib(process.pid)
            code = screen.end(process)
            if index:
                runs[name].append({"seconds": seconds, "peak_kib": memory, "exit": code})
    return runs


def measure_idle(screen, args):
    result = {}
    for name, argv in (("program", [args.program]), ("baseline", baseline_argv(args.baseline))):
        process, _ = screen.start(argv)
        time.sleep(SETTLE)
        before, server_before, started = cpu_seconds(process.pid), cpu_seconds(screen.xvfb.pid), time.monotonic()
        time.sleep(args.idle)
        elapsed = time.monotonic() - started
        used, server_used = cpu_seconds(process.pid) - before, cpu_seconds(screen.xvfb.pid) - server_before
        code = screen.end(process)
        result[name] = {"seconds": elapsed, "cpu_seconds": used, "xserver_cpu_seconds": server_used, "exit": code}
    return result


# On the panel (client coordinates): the right arrow, the left one, the outer circle's upper arrow.
RIGHT_ARROW, LEFT_ARROW, OUTER_GROW = (312 + 13, 32 + 13), (261 + 13, 32 + 13), (96 + 8, 112 + 8)


def on_panel(point):
    return PANEL[0] + point[0], PANEL[1] + point[1]


def xdotool(screen, *args):
    subprocess.run(["xdotool", *map(str, args)], env=screen.env, check=True, capture_output=True, timeout=30)


def counters(screen, window):
    """The diagnostic build's paints, new shapes and last repaint time (us) of a top-level window."""
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "_RERUZERE_DIAGNOSTICS"], env=screen.env,
                         check=True, capture_output=True, text=True, timeout=30).stdout
    if "=" not in out:
        return 0, 0, 0
    paints, shapes, micros = (int(v) for v in out.split("=", 1)[1].split(","))
    return paints, shapes, micros


def overlay_left(screen, window):
    out = subprocess.run(["xwininfo", "-id", str(window)], env=screen.env, check=True, capture_output=True,
                         text=True, timeout=30).stdout
    return int(next(line for line in out.splitlines() if "Absolute upper-left X" in line).split(":")[1])


def measure_nudge(screen, args, program):
    """Holds an arrow --holds times, alternately right and left, so the overlay ends where it began."""
    process, _ = screen.start([program])
    time.sleep(SETTLE)
    overlay = screen.watcher.windows[SIZES[0]]
    holds = []
    for index in range(args.holds):
        arrow = RIGHT_ARROW if index % 2 == 0 else LEFT_ARROW
        xdotool(screen, "mousemove", *on_panel(arrow))
        left, cpu, (paints, shapes, _) = overlay_left(screen, overlay), cpu_seconds(process.pid), counters(screen, overlay)
        xdotool(screen, "mousedown", 1)
        time.sleep(args.hold_ms / 1000)
        xdotool(screen, "mouseup", 1)
        time.sleep(0.2)
        # One step comes at the press itself; every further pixel is a tick of the timer.
        ticks = abs(overlay_left(screen, overlay) - left) - 1
        after = counters(screen, overlay)
        holds.append({"ticks": ticks, "cpu_seconds": cpu_seconds(process.pid) - cpu,
                      "overlay_paints": after[0] - paints, "overlay_shapes": after[1] - shapes})
    code = screen.end(process)
    return {"holds": holds, "exit": code}


def measure_growth(screen, args):
    """Grows the outer circle --growth times with the diagnostic build; the repaint time of each step."""
    process, _ = screen.start([args.diag_program])
    time.sleep(SETTLE)
    overlay = screen.watcher.windows[SIZES[0]]
    xdotool(screen, "mousemove", *on_panel(OUTER_GROW))
    steps = []
    for _ in range(args.growth):
        before = counters(screen, overlay)
        xdotool(screen, "click", 1)
        # Once a further step would overflow the size, the rule refuses it: nothing changes and
        # nothing is repainted, so that step has no time.
        deadline = time.monotonic() + 1
        while (now := counters(screen, overlay))[0] == before[0] or now[1] == before[1]:
            if time.monotonic() > deadline:
                break
            time.sleep(0.002)
        else:
            steps.append(now[2])
    code = screen.end(process)
    return {"repaint_micros": steps, "exit": code}


def examine_binary(path):
    dump = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    needed = [line.split("[")[1].rstrip("]") for line in dump.splitlines() if "(NEEDED)" in line]
    symbols = subprocess.run(["readelf", "-S", path], capture_output=True, text=True, check=True).stdout
    return {"bytes": os.path.getsize(path), "needed": needed, "stripped": ".symtab" not in symbols}


def verdict(ok):
    return "yes" if ok else "NO"


def report(results, args):
    startup = results["startup"]
    program_s = statistics.median(r["seconds"] for r in startup["program"])
    baseline_s = statistics.median(r["seconds"] for r in startup["baseline"])
    program_m = statistics.median(r["peak_kib"] for r in startup["program"])
    baseline_m = statistics.median(r["peak_kib"] for r in startup["baseline"])
    font_s = statistics.median(r["seconds"] for r in startup["baseline_font"])
    font_m = statistics.median(r["peak_kib"] for r in startup["baseline_font"])
    idle = results["idle"]
    percent = {name: 100 * idle[name]["cpu_seconds"] / idle[name]["seconds"] for name in idle}
    server = {name: 100 * idle[name]["xserver_cpu_seconds"] / idle[name]["seconds"] for name in idle}
    binary = results["binary"]
    before = {}
    if "before" in startup:
        before = {"seconds": f"{statistics.median(r['seconds'] for r in startup['before']) * 1000:.1f} ms",
                  "memory": f"{statistics.median(r['peak_kib'] for r in startup['before']) / 1024:.1f} MiB",
                  "binary": f"{results['before_binary']['bytes']:,} B"}
    exits = [r["exit"] for runs in startup.values() for r in runs] + [idle[name]["exit"] for name in idle]
    exits += [results[name]["exit"] for name in ("nudge_release", "nudge_diag", "growth")]
    release, diag = results["nudge_release"]["holds"], results["nudge_diag"]["holds"]
    per_tick = statistics.median(1e6 * h["cpu_seconds"] / h["ticks"] for h in release)
    ticks = statistics.median(h["ticks"] for h in release)
    repaints = sum(h["overlay_paints"] for h in diag)
    shapes = sum(h["overlay_shapes"] for h in diag)
    steps = [t / 1000 for t in results["growth"]["repaint_micros"]]
    rows = [
        ("Start-up until both windows are mapped", f"{program_s * 1000:.1f} ms", before.get("seconds", "-"),
         f"{baseline_s * 1000:.1f} ms",
         f"{program_s / baseline_s:.2f}", "<= 1.1 x", verdict(program_s / baseline_s <= 1.1)),
        ("  baseline with the program's font opened (Xft)", "-", "-", f"{font_s * 1000:.1f} ms",
         f"{program_s / font_s:.2f}", "-", "-"),
        ("Peak memory (VmHWM) 1 s after start-up", f"{program_m / 1024:.1f} MiB", before.get("memory", "-"),
         f"{baseline_m / 1024:.1f} MiB",
         f"{program_m / baseline_m:.2f}", "<= 1.2 x", verdict(program_m / baseline_m <= 1.2)),
        ("  baseline with the program's font opened (Xft)", "-", "-", f"{font_m / 1024:.1f} MiB",
         f"{program_m / font_m:.2f}", "-", "-"),
        (f"Idle CPU over {args.idle:.0f} s, 50 ms timer running", f"{percent['program']:.3f} %", "-",
         f"{percent['baseline']:.3f} %", "-", "<= 0.05 %", verdict(percent["program"] <= 0.05)),
        ("  the X server meanwhile", f"{server['program']:.3f} %", "-", f"{server['baseline']:.3f} %", "-", "-", "-"),
        (f"Nudge: CPU per tick (arrow held {args.hold_ms} ms, {ticks:.0f} ticks)", f"{per_tick:.0f} us", "-", "-",
         "-", "-", "-"),
        (f"Nudge: overlay repaints / new shapes in {len(diag)} holds (diagnostic build)", f"{repaints} / {shapes}",
         "-", "-", "-", "0 / 0", verdict(repaints == 0 and shapes == 0)),
        (f"Size step at {SCREEN[0]} x {SCREEN[1]}: repaint and re-shape, median / max of {len(steps)} of "
         f"{args.growth} steps",
         f"{statistics.median(steps):.2f} / {max(steps):.2f} ms", "-", "-", "-", "<= 4 ms median",
         verdict(statistics.median(steps) <= 4)),
        ("Binary size" + (" (stripped)" if binary["stripped"] else " (NOT stripped)"), f"{binary['bytes']:,} B",
         before.get("binary", "-"), "-", "-", "<= 1 MiB", verdict(binary["bytes"] <= 1 << 20)),
        ("Shared libraries linked", ", ".join(binary["needed"]), "-", "-", "-", "X libraries, C/C++ runtimes",
         "see list"),
        ("Runs ending with exit code 0 on a close request", f"{exits.count(0)} of {len(exits)}", "-", "-", "-", "all",
         verdict(all(code == 0 for code in exits))),
    ]
    headings = ("measure", "program", "before", "baseline", "ratio", "target", "met")
    widths = [max(len(str(row[i])) for row in rows + [headings]) for i in range(len(headings))]
    lines = [f"Screen {SCREEN[0]} x {SCREEN[1]}, Xvfb; medians of {args.runs} alternating runs where repeated.", ""]
    for row in [headings, tuple("-" * w for w in widths)] + rows:
        lines.append("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the native program's release binary")
    parser.add_argument("--baseline", required=True, help="baseline_x11")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--idle", type=float, default=60.0, help="seconds of the idle measurement")
    parser.add_argument("--diag-program", required=True, help="the native program's diagnostic build (RZ_DIAGNOSTICS)")
    parser.add_argument("--holds", type=int, default=10)
    parser.add_argument("--hold-ms", type=int, default=3000)
    parser.add_argument("--growth", type=int, default=250, help="growth steps of the outer circle")
    parser.add_argument("--before-program", help="an earlier build of the program, measured beside this one")
    parser.add_argument("--json", help="also write every figure measured to this file")
    args = parser.parse_args()
    args.program, args.baseline = os.path.abspath(args.program), os.path.abspath(args.baseline)
    args.diag_program = os.path.abspath(args.diag_program)

    results = {"binary": examine_binary(args.program)}
    if args.before_program:
        args.before_program = os.path.abspath(args.before_program)
        results["before_binary"] = examine_binary(args.before_program)
    screen = Screen()
    try:
        results["startup"] = measure_startup(screen, args)
        results["idle"] = measure_idle(screen, args)
        results["nudge_release"] = measure_nudge(screen, args, args.program)
        results["nudge_diag"] = measure_nudge(screen, args, args.diag_program)
        results["growth"] = measure_growth(screen, args)
    finally:
        screen.stop()
    if args.json:
        with open(args.json, "w") as out:
            json.dump(results, out, indent=1)
    print(report(results, args))


if __name__ == "__main__":
    main()
