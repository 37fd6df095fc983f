#!/usr/bin/env python3
"""medley's first picture against ImageMagick's `display`, on an X server of its own (Xvfb).

Usage: bench/medley_vs_display.py BUILD_DIR [PAIRS]

Makes a 640 x 480 picture of 16 colours (a PCX for medley, the same picture for display),
then, in pairs that alternate which goes first, starts each program (on a fresh server) and times it from the
spawn to the moment the X server maps its window of the picture's size (an `xev -root`
recorder's MapNotify, read as it arrives); beside the wall-clock time, the CPU time the
program had used by then (/proc/PID/schedstat). Once the window is shown it reads the
process's peak memory (VmHWM), its threads, and whether any GL library is mapped, then ends
it and waits until its window is gone before the next start.
Prints medians and their ratios; every figure of one run comes from pairs taken side by side.
"""
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

W, H = 640, 480


def spawn_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], 30)
        if not ready:
            sys.exit("Xvfb did not start")
        number += os.read(r, 16)
    os.close(r)
    return xvfb, ":" + number.decode().strip()


class Recorder:
    """Reads `xev -root -event substructure` line by line and remembers, for each window the
    server creates, its size, and the time its MapNotify and DestroyNotify arrive."""

    def __init__(self, env):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=env,
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = env
        self.buf = b""
        self.kind = None
        self.size = {}
        self.mapped = {}
        self.gone = set()

    def pump(self, timeout):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            return
        now = time.monotonic_ns()
        self.buf += os.read(self.proc.stdout.fileno(), 65536)
        *lines, self.buf = self.buf.split(b"\n")
        for raw in lines:
            line = raw.decode(errors="replace").strip()
            if line.endswith("Notify event,") or " Notify event" in line or line.split(" ")[0].endswith("Notify"):
                self.kind = line.split(" ")[0]
                continue
            words = line.replace(",", " ").replace("(", " ").replace(")", " ").split()
            if self.kind == "CreateNotify" and "parent" in words:
                win = words[words.index("window") + 1]
                self.size[win] = (int(words[words.index("width") + 1]), int(words[words.index("height") + 1]))
                self.kind = None
            elif self.kind == "MapNotify" and "window" in words:
                self.mapped.setdefault(words[words.index("window") + 1], now)
                self.kind = None
            elif self.kind == "DestroyNotify" and "window" in words:
                self.gone.add(words[words.index("window") + 1])
                self.kind = None

    def ready(self):
        # The recorder listens once a window of its own shows up in its record; a probe mapped
        # before the recorder was listening is never seen, so it is made again until one is.
        end = time.monotonic() + 30
        while not self.mapped:
            if time.monotonic() > end:
                sys.exit("the recorder saw no window")
            probe = subprocess.Popen(["xev", "-geometry", "5x5+0+0", "-name", "tw-probe"], env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            until = time.monotonic() + 2
            while not self.mapped and time.monotonic() < until:
                self.pump(0.05)
            probe.terminate()
            probe.wait()

    def shown(self, since):
        for win, at in self.mapped.items():
            # display's window is a pixel larger each way (its border).
            w, h = self.size.get(win, (0, 0))
            if at >= since and W <= w <= W + 2 and H <= h <= H + 2 and win not in self.gone:
                return win, at
        return None

    def wait(self, test, deadline_s=30):
        end = time.monotonic() + deadline_s
        while time.monotonic() < end:
            got = test()
            if got:
                return got
            self.pump(0.05)
        sys.exit(f"no window shown in time (windows {self.size}, mapped {list(self.mapped)}, gone {self.gone})")


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def gl_mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        return any(("libGL" in line or "libEGL" in line or "dri" in line or "LLVM" in line) for line in f)


def run_once(args, cwd):
    # Each start gets a server of its own: a second `display` on a server where one has
    # been shown waits for ever for an event that never comes.
    xvfb, display = spawn_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        rec = Recorder(env)
        rec.ready()
        return run_on(rec, args, env, cwd)
    finally:
        rec.proc.terminate()
        rec.proc.wait()
        xvfb.terminate()
        xvfb.wait()


def run_on(rec, args, env, cwd):
    since = time.monotonic_ns()
    proc = subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    win, at = rec.wait(lambda: rec.shown(since))
    cpu = cpu_ns(proc.pid)
    # The peak at the moment of showing, then after a short look (the first picture drawn).
    time.sleep(0.3)
    peak = status(proc.pid, "VmHWM")
    threads = status(proc.pid, "Threads")
    gl = gl_mapped(proc.pid)
    proc.terminate()
    proc.wait(timeout=30)
    rec.wait(lambda: win in rec.gone)
    return (at - since) / 1e6, cpu / 1e6, peak, threads, gl


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    medley = os.path.join(build, "bin", "medley")
    work = tempfile.mkdtemp(prefix="tw-medley-bench-")
    try:
        subprocess.run(["convert", "-size", f"{W}x{H}", "plasma:fractal", "-colors", "16", "-type", "Palette",
                        os.path.join(work, "pic.pcx")], check=True, env=dict(os.environ, MAGICK_SEED="1"))
        cases = {
            "medley": [medley, "pic.pcx"],
            "display": ["display", "-geometry", "+0+0", "pic.pcx"],
        }
        got = {name: [] for name in cases}
        for i in range(pairs):
            order = list(cases) if i % 2 == 0 else list(reversed(cases))
            for name in order:
                got[name].append(run_once(cases[name], work))
        ref = got["display"]
        ref_wall = statistics.median(r[0] for r in ref)
        ref_cpu = statistics.median(r[1] for r in ref)
        ref_peak = statistics.median(r[2] for r in ref)
        print(f"picture {W} x {H}, 16 colours; {pairs} pairs")
        for name, runs in got.items():
            wall = statistics.median(r[0] for r in runs)
            cpu = statistics.median(r[1] for r in runs)
            peak = statistics.median(r[2] for r in runs)
            threads = max(r[3] for r in runs)
            gl = any(r[4] for r in runs)
            print(f"{name:8} to its window  {wall:7.1f} ms ({wall / ref_wall:.2f} x display)   "
                  f"on CPU {cpu:6.1f} ms ({cpu / ref_cpu:.2f} x)   peak {peak / 1024:5.1f} MB "
                  f"({peak / ref_peak:.2f} x)   threads {threads}   GL mapped: {'yes' if gl else 'no'}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
