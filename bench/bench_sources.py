"""The program's Collimation window reading each source, on an Xvfb screen of its own with no
window manager: the memory the program holds once the source runs (VmRSS, and the peak VmHWM, from
/proc), the CPU it spends while no frame comes (20 s, from /proc/PID/stat), and for a folder the
time from a frame's file being closed to the window's caption showing that frame's offset.

    python3 bench/bench_sources.py --exe build/native/app/reruzere --write-donut build/native/tests/measure/rz_write_donut

Standard library only; Xvfb, xprop and indiserver (with its simulators) from Debian.
"""
import argparse
import os
import re
import signal
import socket
import statistics
import subprocess
import tempfile
import threading
import time

TICK = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(seconds, check):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.1)
    return False


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


class Display:
    def __enter__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                     pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        return self

    def __exit__(self, *exc):
        self.xvfb.terminate()
        self.xvfb.wait(10)


class Program:
    """The program with the Collimation window open on a source; its caption followed by xprop."""

    def __init__(self, display, exe, args):
        self.proc = subprocess.Popen([exe, "--measure", *args], env=display.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.display = display
        self.captions = []  # (time, caption)
        self.window = None
        wait_for(10, self.find_window)
        self.spy = subprocess.Popen(["xprop", "-id", self.window, "-spy", "_NET_WM_NAME"], env=display.env,
                                    stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self.follow, daemon=True).start()

    def find_window(self):
        out = subprocess.run(["xdotool", "search", "--name", "^Collimation"], env=self.display.env,
                             capture_output=True, text=True).stdout.split()
        self.window = out[0] if out else None
        return self.window is not None

    def follow(self):
        for line in self.spy.stdout:
            m = re.search(r'= "(.*)"', line)
            if m:
                self.captions.append((time.monotonic(), m.group(1)))

    def stop(self):
        self.spy.terminate()
        self.spy.wait(5)
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(5)


def held(program, seconds):
    """Memory after `seconds` of the source running, and the CPU of the next 20 s."""
    time.sleep(seconds)
    pid = program.proc.pid
    rss, hwm = status_kib(pid, "VmRSS"), status_kib(pid, "VmHWM")
    before = cpu_seconds(pid)
    time.sleep(20)
    return rss, hwm, (cpu_seconds(pid) - before) / 20 * 100


def folder_latency(program, folder, write_donut, frames):
    """Frames of alternating offsets saved one after another; the caption's change after each."""
    latencies = []
    for i in range(frames):
        dx = 1.0 if i % 2 else 3.0
        staged = os.path.join(folder, f".frame{i}.tmp")
        subprocess.run([write_donut, staged, str(dx), "0"], check=True)
        seen = len(program.captions)
        # The frame appears whole, as a capture program that writes then renames does.
        os.rename(staged, os.path.join(folder, f"frame{i:03}.fits"))
        saved = time.monotonic()
        want = f"Collimation: {dx:.1f} px"
        if wait_for(5, lambda: any(c.startswith(want) for _, c in program.captions[seen:])):
            shown = next(t for t, c in program.captions[seen:] if c.startswith(want))
            latencies.append((shown - saved) * 1000)
        time.sleep(2.2)  # the steady figure is the median of two seconds: let the frame stand alone
    return latencies


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--write-donut", required=True)
    parser.add_argument("--frames", type=int, default=10)
    args = parser.parse_args()
    rows = []
    with Display() as display, tempfile.TemporaryDirectory(prefix="rz-bench-sources-") as work:
        program = Program(display, args.exe, [])
        rows.append(("screen beneath the circles (no star)", *held(program, 5)))
        program.stop()

        folder = os.path.join(work, "frames")
        os.mkdir(folder)
        program = Program(display, args.exe, ["--source", folder])
        rows.append(("folder, waiting for frames", *held(program, 5)))
        latencies = folder_latency(program, folder, args.write_donut, args.frames)
        program.stop()

        port = free_port()
        server = subprocess.Popen(["indiserver", "-p", str(port), "-r", "0", "indi_simulator_telescope", "indi_simulator_ccd"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            def connected():
                return subprocess.run(["indi_setprop", "-h", "127.0.0.1", "-p", str(port), "-t", "2",
                                       "CCD Simulator.CONNECTION.CONNECT=On"], capture_output=True).returncode == 0
            wait_for(20, connected)
            program = Program(display, args.exe, ["--source", f"indi://127.0.0.1:{port}/CCD Simulator"])
            rows.append(("INDI camera, listening, nobody exposing", *held(program, 5)))
            program.stop()
        finally:
            os.killpg(server.pid, signal.SIGTERM)
            server.wait(10)

    print("| source | resident after 5 s | peak | CPU while no frame comes |")
    print("|---|---|---|---|")
    for name, rss, hwm, cpu in rows:
        print(f"| {name} | {rss / 1024:.1f} MiB | {hwm / 1024:.1f} MiB | {cpu:.2f} % of a core |")
    if latencies:
        print(f"\nFolder: a frame's file saved to the caption showing it, {len(latencies)} of {args.frames} frames: "
              f"median {statistics.median(latencies):.0f} ms, worst {max(latencies):.0f} ms")
    else:
        print("\nFolder: no caption showed a frame's offset")


if __name__ == "__main__":
    main()
