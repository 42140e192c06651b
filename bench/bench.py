"""Measures the program against the floor of any Win32 program under Wine on Xvfb (baseline.exe:
two plain windows of the same sizes and places) and prints a table of the figures and ratios.

What it measures, on one virtual screen (--screen, 1280 x 1024 unless said) with one Wine prefix whose wineserver
stays up for the whole run (so no run pays for starting it):
- start-up: from spawning the process until both its windows are mapped on the X display,
  program and baseline taking turns, median of --runs each;
- peak memory: the process's peak resident set (VmHWM) one second after both windows are mapped,
  median of the same runs;
- idle CPU: the process's CPU time over --idle seconds right after start-up, with the program's
  50 ms nudge timer running;
- nudge: an arrow button held --hold-ms at a time, --runs times, alternately left and right: the
  program's CPU time per tick (release build), and the overlay's repaints per tick (diagnostic build);
- handles: --events size, colour, stretch and marker clicks sent to the diagnostic build, which
  counts the GDI objects it makes and deletes; the windows of the process are counted from outside;
- growth: --growth clicks on the outer circle's upper arrow: the peak resident set afterwards
  (release build), and from the diagnostic build the time from the end of each click's handler
  to the end of the overlay's repaint;
- the executable: its size and the DLLs it imports, each looked up in the prefix's system32;
- the randomised event-sequence unit test with --random-events events.

Standard library only; it reuses the end-to-end harness for Xvfb and the Wine prefix.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(HERE, os.pardir, "tests", "e2e"))
import harness  # noqa: E402
from harness import cpu_seconds  # noqa: E402
from xmaps import MapWatcher  # noqa: E402

MEASURES = ("random", "startup", "idle", "nudge", "handles", "growth", "executable")
START_TIMEOUT = 60
DRIVER_TIMEOUT = 300
SETTLE = 1.0
LEFT, RIGHT = 1, 3  # the driver's arrow numbers


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


class Config:
    """What harness.Session needs of a configuration."""

    def __init__(self, exe, template_prefix):
        self.exe, self.probe, self.template_prefix = exe, None, template_prefix
        self.save_screenshots = False


class Bench:
    """One screen, one prefix with a wineserver that stays up, and the processes run on them."""

    def __init__(self, args, template_prefix):
        self.args = args
        self.session = harness.Session(Config(args.exe, template_prefix), *args.screen)
        self.watcher = None
        try:
            subprocess.run(["wineserver", "-p"], env=self.session.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)
            self.watcher = MapWatcher(self.session.xvfb.display)
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.watcher:
            self.watcher.close()
        self.session.stop()

    def wine(self, argv, log_name):
        with open(os.path.join(self.session.dir, log_name + ".log"), "ab") as log:
            process = subprocess.Popen(["wine", *argv], env=self.session.env, cwd=self.session.dir,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.session.processes.append(process)
        return process

    def driver(self, *args, timeout=DRIVER_TIMEOUT):
        out_path = os.path.join(self.session.dir, "driver.json")
        with open(out_path, "wb") as out, open(os.path.join(self.session.dir, "driver.log"), "ab") as log:
            process = subprocess.Popen(["wine", self.args.driver, *args], env=self.session.env,
                                       cwd=self.session.dir, stdin=subprocess.DEVNULL, stdout=out, stderr=log)
            self.session.processes.append(process)
            process.wait(timeout)
        with open(out_path, encoding="utf-8") as out:
            return json.load(out)

    def wineserver_pid(self):
        for pid in self.session.prefix_processes():
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().startswith("wineserver"):
                        return pid
            except OSError:
                pass
        raise RuntimeError("the prefix's wineserver is not running")

    # --- one program's life

    def start(self, exe, args, sizes):
        """Starts the program and returns it with the seconds until all its windows were mapped."""
        self.watcher.drain()
        started = time.monotonic()
        process = self.wine([exe, *args], "run")
        mapped = self.watcher.wait_for(sizes, START_TIMEOUT)
        return process, mapped - started

    def end(self, exe, process):
        """Closes the program's captioned window and returns its exit code."""
        answer = self.driver("close", os.path.basename(exe))
        if not answer.get("posted"):
            raise RuntimeError(f"could not close {exe}: {answer}")
        return process.wait(START_TIMEOUT)

    def program_layout(self):
        """Starts the program once (which also warms up the prefix) and reads its windows'
        places and sizes, which the baseline copies."""
        process = self.wine([self.args.exe], "warm-up")
        image = os.path.basename(self.args.exe)

        def found():
            stats = self.driver("stats", image)
            return "error" not in stats and stats

        stats = harness.wait_until(found, START_TIMEOUT, "the program's two windows")
        self.end(self.args.exe, process)
        overlay, panel = stats["borderless"], stats["captioned"]
        side = overlay["client"][2] - overlay["client"][0]
        client = (panel["client"][2] - panel["client"][0], panel["client"][3] - panel["client"][1])
        baseline_args = [str(v) for v in (overlay["rect"][0], overlay["rect"][1], side,
                                          panel["rect"][0], panel["rect"][1], *client)]
        # Without a window manager Wine's X window of a captioned window is its client area.
        return {"sizes": [(side, side), client], "baseline_args": baseline_args}


def measure_startup(bench, layout):
    """Start-up time and peak memory, program and baseline taking turns; the first pair warms up."""
    runs = {"program": [], "baseline": []}
    for index in range(bench.args.runs + 1):
        for name, exe, args in (("baseline", bench.args.baseline, layout["baseline_args"]),
                                ("program", bench.args.exe, [])):
            process, seconds = bench.start(exe, args, layout["sizes"])
            time.sleep(SETTLE)
            memory = peak_memory_kib(process.pid)
            code = bench.end(exe, process)
            if index:
                runs[name].append({"seconds": seconds, "peak_kib": memory, "exit": code})
    return runs


def measure_idle(bench, layout):
    """CPU time of the process and of the wineserver over the idle period, right after start-up."""
    result = {}
    server = bench.wineserver_pid()
    for name, exe, args in (("program", bench.args.exe, []), ("baseline", bench.args.baseline, layout["baseline_args"])):
        process, _ = bench.start(exe, args, layout["sizes"])
        time.sleep(SETTLE)
        before, server_before, started = cpu_seconds(process.pid), cpu_seconds(server), time.monotonic()
        time.sleep(bench.args.idle)
        elapsed = time.monotonic() - started
        used, server_used = cpu_seconds(process.pid) - before, cpu_seconds(server) - server_before
        bench.end(exe, process)
        result[name] = {"seconds": elapsed, "cpu_seconds": used, "wineserver_cpu_seconds": server_used}
    return result


def measure_nudge(bench, layout, exe):
    """Holds an arrow --runs times, alternately left and right so the overlay ends where it began."""
    process, _ = bench.start(exe, [], layout["sizes"])
    time.sleep(SETTLE)
    image = os.path.basename(exe)
    holds = []
    for index in range(bench.args.runs):
        before = cpu_seconds(process.pid)
        answer = bench.driver("hold", image, str(LEFT if index % 2 == 0 else RIGHT), str(bench.args.hold_ms))
        used = cpu_seconds(process.pid) - before
        if "error" in answer:
            raise RuntimeError(f"hold failed: {answer}")
        first, last = answer["before"], answer["after"]
        # One step comes at the press itself; every further pixel is a tick of the timer.
        ticks = abs(last["borderless"]["rect"][0] - first["borderless"]["rect"][0]) - 1
        hold = {"ticks": ticks, "cpu_seconds": used}
        if first["diagnostics"]:
            hold["overlay_paints"] = last["diagnostics"]["paints_borderless"] - first["diagnostics"]["paints_borderless"]
            hold["panel_paints"] = last["diagnostics"]["paints_captioned"] - first["diagnostics"]["paints_captioned"]
        holds.append(hold)
    bench.end(exe, process)
    return holds


def measure_handles(bench, layout):
    """GDI objects and windows of the diagnostic build before, during and after the clicks."""
    exe = bench.args.diag_exe
    process, _ = bench.start(exe, [], layout["sizes"])
    time.sleep(SETTLE)
    started = time.monotonic()
    answer = bench.driver("events", os.path.basename(exe), str(bench.args.events))
    seconds = time.monotonic() - started
    if "error" in answer:
        raise RuntimeError(f"events failed: {answer}")
    time.sleep(SETTLE)
    memory = peak_memory_kib(process.pid)
    code = bench.end(exe, process)
    checkpoints = []
    for point in answer["checkpoints"]:
        stats = point["stats"]
        diagnostics = stats["diagnostics"]
        checkpoints.append({
            "events": point["events"],
            "gdi_alive": diagnostics["gdi_alive"],
            "gdi_made": diagnostics["gdi_made"],
            "windows": 2 + stats["borderless"]["children"] + stats["captioned"]["children"],
            "gui_resources": stats["gui_resources"],
            "overlay_paints": diagnostics["paints_borderless"],
        })
    return {"seconds": seconds, "checkpoints": checkpoints, "peak_kib_after": memory, "exit": code}


def measure_growth(bench, layout):
    """Peak memory after the growth steps (release build) and each step's repaint time (diagnostic build)."""
    result = {}
    for name, exe in (("release", bench.args.exe), ("diagnostic", bench.args.diag_exe)):
        process, _ = bench.start(exe, [], layout["sizes"])
        time.sleep(SETTLE)
        answer = bench.driver("grow", os.path.basename(exe), str(bench.args.growth))
        if "error" in answer:
            raise RuntimeError(f"growth failed: {answer}")
        time.sleep(SETTLE)
        result[name] = {"peak_kib": peak_memory_kib(process.pid), "repaint_micros": answer["repaint_micros"],
                        "exit": bench.end(exe, process)}
    return result


def examine_executable(exe, prefix):
    """The executable's size and imported DLLs, each looked up in the prefix's system32, where
    Wine keeps its own versions of the DLLs that Windows itself ships."""
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True, check=True).stdout
    imports = re.findall(r"DLL Name: (\S+)", dump)
    system32 = {name.lower() for name in os.listdir(os.path.join(prefix, "drive_c", "windows", "system32"))}
    return {"bytes": os.path.getsize(exe), "imports": imports,
            "not_in_system32": [name for name in imports if name.lower() not in system32]}


def run_random_events(unit_tests, count):
    env = dict(os.environ, RZ_RANDOM_EVENTS=str(count))
    started = time.monotonic()
    done = subprocess.run([unit_tests, "--gtest_filter=RandomEvents*"], env=env, capture_output=True, text=True,
                          timeout=1800)
    return {"events": count, "passed": done.returncode == 0, "seconds": time.monotonic() - started,
            "summary": [line for line in done.stdout.splitlines() if line.startswith(("[  PASSED", "[  FAILED"))]}


# ----------------------------------------------------------------------------- report


def median(values):
    return statistics.median(values)


def verdict(ok):
    return "yes" if ok else "NO"


def report(results, args):
    rows = []
    if "startup" in results:
        rows += startup_rows(results)
    if "growth" in results:
        rows += growth_rows(results, args)
    if "idle" in results:
        rows += idle_rows(results, args)
    if "nudge_release" in results:
        rows += nudge_rows(results, args)
    if "handles" in results:
        rows += handle_rows(results)
    if "executable" in results:
        rows += executable_rows(results)
    if "random_events" in results:
        soak = results["random_events"]
        rows.append((f"Randomised event sequence, {soak['events']:,} events", "passed" if soak["passed"] else "FAILED",
                     "-", "-", "every invariant held", verdict(soak["passed"])))

    headings = ("measure", "program", "baseline", "ratio", "target", "met")
    widths = [max(len(str(row[i])) for row in rows + [headings]) for i in range(len(headings))]
    lines = [f"Screen {args.screen[0]} x {args.screen[1]}, Wine on Xvfb; medians of {args.runs} runs where repeated.", ""]
    for row in [headings, tuple("-" * w for w in widths)] + rows:
        lines.append("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    return "\n".join(lines)


def baseline_peak(results):
    return median([r["peak_kib"] for r in results["startup"]["baseline"]]) if "startup" in results else None


def startup_rows(results):
    rows = []
    startup = results["startup"]
    program_s = median([r["seconds"] for r in startup["program"]])
    baseline_s = median([r["seconds"] for r in startup["baseline"]])
    rows.append(("Start-up until both windows are mapped", f"{program_s * 1000:.0f} ms", f"{baseline_s * 1000:.0f} ms",
                 f"{program_s / baseline_s:.2f}", "<= 1.2 x", verdict(program_s / baseline_s <= 1.2)))
    program_m = median([r["peak_kib"] for r in startup["program"]])
    baseline_m = median([r["peak_kib"] for r in startup["baseline"]])
    rows.append(("Peak memory (VmHWM) after start-up", f"{program_m / 1024:.1f} MiB", f"{baseline_m / 1024:.1f} MiB",
                 f"{program_m / baseline_m:.2f}", "<= 1.05 x", verdict(program_m / baseline_m <= 1.05)))
    return rows


def growth_rows(results, args):
    growth = results["growth"]
    peak, baseline = growth["release"]["peak_kib"], baseline_peak(results)
    ratio = f"{peak / baseline:.2f}" if baseline else "-"
    rows = [(f"Peak memory (VmHWM) after {args.growth} growth steps of the outer circle", f"{peak / 1024:.1f} MiB",
             f"{baseline / 1024:.1f} MiB" if baseline else "-", ratio, "<= 1.05 x",
             verdict(peak / baseline <= 1.05) if baseline else "-")]
    times = [t / 1000 for t in growth["diagnostic"]["repaint_micros"] if t > 0]
    if times:
        rows.append((f"Repaint after a growth step, median / max of {len(times)} (diagnostic build)",
                     f"{median(times):.2f} / {max(times):.2f} ms", "-", "-", "-", "-"))
    return rows


def idle_rows(results, args):
    rows = []
    idle = results["idle"]
    program_idle = 100 * idle["program"]["cpu_seconds"] / idle["program"]["seconds"]
    baseline_idle = 100 * idle["baseline"]["cpu_seconds"] / idle["baseline"]["seconds"]
    rows.append((f"Idle CPU over {args.idle:.0f} s, 50 ms timer running", f"{program_idle:.3f} %",
                 f"{baseline_idle:.3f} %", "-", "<= 0.5 %", verdict(program_idle <= 0.5)))
    server_program = 100 * idle["program"]["wineserver_cpu_seconds"] / idle["program"]["seconds"]
    server_baseline = 100 * idle["baseline"]["wineserver_cpu_seconds"] / idle["baseline"]["seconds"]
    rows.append(("  the wineserver meanwhile (not the program's process)", f"{server_program:.3f} %",
                 f"{server_baseline:.3f} %", "-", "-", "-"))
    return rows


def nudge_rows(results, args):
    rows = []
    release = results["nudge_release"]
    per_tick = median([1e6 * h["cpu_seconds"] / h["ticks"] for h in release])
    ticks = median([h["ticks"] for h in release])
    rows.append((f"Nudge: CPU per tick (arrow held {args.hold_ms} ms, {ticks:.0f} ticks)", f"{per_tick:.0f} us",
                 "-", "-", "-", "-"))
    diag = results["nudge_diag"]
    repaints = median([h["overlay_paints"] / h["ticks"] for h in diag])
    rows.append(("Nudge: overlay repaints per tick (diagnostic build)", f"{repaints:g}", "-", "-", "0",
                 verdict(repaints == 0 and all(h["overlay_paints"] == 0 for h in diag))))
    return rows


def handle_rows(results):
    rows = []
    handles = results["handles"]
    points = handles["checkpoints"]
    start, warm, last = points[0], points[1], points[-1]
    later = max(p["gdi_alive"] for p in points[1:])
    rows.append((f"GDI objects alive: start / after {warm['events']:,} / most after that / after {last['events']:,} events",
                 f"{start['gdi_alive']} / {warm['gdi_alive']} / {later} / {last['gdi_alive']}", "-", "-", "no growth",
                 verdict(later <= warm["gdi_alive"])))
    rows.append((f"Windows (USER objects): start / after {last['events']:,} events",
                 f"{start['windows']} / {last['windows']}", "-", "-", "no growth",
                 verdict(max(p["windows"] for p in points) <= start["windows"])))
    gui = last["gui_resources"]
    rows.append(("GetGuiResources GDI / USER", f"{gui['gdi']} / {gui['user']}", "-", "-", "-",
                 "not kept by this platform" if gui["gdi"] == 0 and gui["user"] == 0 else "-"))
    return rows


def executable_rows(results):
    rows = []
    exe = results["executable"]
    rows.append(("Executable size", f"{exe['bytes']:,} B", "-", "-", "<= 1 MiB", verdict(exe["bytes"] <= 1 << 20)))
    rows.append(("Executable imports", ", ".join(exe["imports"]), "-", "-", "Windows' own DLLs",
                 verdict(not exe["not_in_system32"])))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", required=True, help="the program's release .exe")
    parser.add_argument("--diag-exe", required=True, help="the program's diagnostic .exe (RZ_DIAGNOSTICS)")
    parser.add_argument("--baseline", required=True, help="baseline.exe")
    parser.add_argument("--driver", required=True, help="driver.exe")
    parser.add_argument("--unit-tests", required=True, help="the native unit test program")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--idle", type=float, default=60.0, help="seconds of the idle measurement")
    parser.add_argument("--hold-ms", type=int, default=3000)
    parser.add_argument("--events", type=int, default=10000)
    parser.add_argument("--random-events", type=int, default=1000000)
    parser.add_argument("--growth", type=int, default=250, help="growth steps of the outer circle")
    parser.add_argument("--screen", default="1280x1024", type=lambda v: tuple(int(n) for n in v.split("x")),
                        help="the virtual screen's size, WIDTHxHEIGHT")
    parser.add_argument("--only", default=",".join(MEASURES),
                        type=lambda v: set(v.split(",")), help="the measures to take, of " + ", ".join(MEASURES))
    parser.add_argument("--json", help="also write every figure measured to this file")
    args = parser.parse_args()
    for name in ("exe", "diag_exe", "baseline", "driver", "unit_tests"):
        setattr(args, name, os.path.abspath(getattr(args, name)))

    results = {}
    if "random" in args.only:
        results["random_events"] = run_random_events(args.unit_tests, args.random_events)
    template = tempfile.mkdtemp(prefix="rz-bench-template-")
    try:
        bench = Bench(args, harness.ensure_template(template))
        try:
            layout = bench.program_layout()
            if "startup" in args.only:
                results["startup"] = measure_startup(bench, layout)
            if "growth" in args.only:
                results["growth"] = measure_growth(bench, layout)
            if "idle" in args.only:
                results["idle"] = measure_idle(bench, layout)
            if "nudge" in args.only:
                results["nudge_release"] = measure_nudge(bench, layout, args.exe)
                results["nudge_diag"] = measure_nudge(bench, layout, args.diag_exe)
            if "handles" in args.only:
                results["handles"] = measure_handles(bench, layout)
            if "executable" in args.only:
                results["executable"] = examine_executable(args.exe, bench.session.prefix)
        finally:
            bench.stop()
    finally:
        shutil.rmtree(template, ignore_errors=True)
        if os.path.exists(template + ".lock"):
            os.remove(template + ".lock")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(results, out, indent=1)
    print(report(results, args))


if __name__ == "__main__":
    main()
