#!/usr/bin/env python3
"""Bytes a terminal receives for a key, and what a program costs while it waits for one.

Usage: bench/screen_bytes_and_idle.py BUILD_DIR [OTHER_BUILD_DIR [IDLE_SECONDS]]

The chapter is real prose: the GPL-3 from /usr/share/common-licenses, as one chapter of a book
made with the build's reader and make_info_book; less shows the same text. With
OTHER_BUILD_DIR (an older build, say) its reader makes a second book, measured in the same run.

Bytes: each program runs on a pseudo-terminal of 80 x 25 as xterm-256color (the keys sent are
that description's); a thread reads everything the program writes, as a terminal would. Once
the program sits waiting for input (poll, select or read in /proc/PID/syscall) and has written
nothing for a moment, a key goes in and the bytes up to the next such wait are counted. Down
and PgDn, each in the chapter's opening page, five times over: the median.

Idle: the programs wait at the same time, each in a tmux pane of its own (80 x 25): the reader
at its chapter menu and in a chapter, the kit at its main menu and in the editor, less in the
text, and nano and vim where installed. Over the same IDLE_SECONDS (10 unless given) each
one's wake-ups (voluntary context switches, every thread, from /proc/PID/task/*/status) and CPU
time (/proc/PID/task/*/schedstat) are counted; per second.
"""
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import fcntl
import curses

WAITING_SYSCALLS = {0, 7, 23, 270, 271}  # read, poll, select, pselect6, ppoll (x86-64)
SOCK = f"tw-idle-{os.getpid()}"
TERM = "xterm-256color"


def waiting(pid):
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return int(f.read().split()[0]) in WAITING_SYSCALLS
    except (OSError, ValueError, IndexError):
        return False


def make_book(work, build, name):
    text = open("/usr/share/common-licenses/GPL-3").read().splitlines()
    chapter = os.path.join(work, "gpl.txt")
    with open(chapter, "w", newline="") as f:
        f.write("".join(line.rstrip()[:79] + "\r\n" for line in text))
    book = os.path.join(work, name)
    maker = os.path.join(build, "tools", "make_info_book")
    subprocess.run([maker, os.path.join(build, "bin", "readerstub"), book, "Licence Book", chapter, chapter],
                   check=True, stdout=subprocess.DEVNULL)
    return book, chapter


class Pty:
    """A program on a pseudo-terminal, its output counted."""

    def __init__(self, argv, cwd):
        self.argv = argv
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(cwd)
            os.environ["TERM"] = TERM
            os.environ.pop("NO_COLOR", None)
            os.execvp(argv[0], argv)
        self.bytes = 0
        self.last = time.monotonic()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.bytes += len(data)
                self.last = time.monotonic()

    def settle(self, quiet=0.3, deadline=60):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            with self.lock:
                still = time.monotonic() - self.last
                shown = self.bytes > 0
            if shown and waiting(self.pid) and still >= quiet:
                return
            time.sleep(0.02)
        raise RuntimeError(f"{self.argv} did not settle: {self.bytes} bytes, "
                           + open(f"/proc/{self.pid}/syscall").read()[:30])

    def key(self, seq):
        self.settle()
        with self.lock:
            before = self.bytes
        os.write(self.fd, seq)
        time.sleep(0.05)
        self.settle()
        with self.lock:
            return self.bytes - before

    def end(self):
        try:
            os.kill(self.pid, 15)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        # The reader ends on the hang-up before the descriptor can be reused by the next one.
        self.thread.join(5)
        os.close(self.fd)


def bytes_for_keys(cases, rounds=5):
    curses.setupterm(TERM, sys.stdout.fileno() if sys.stdout.isatty() else os.open("/dev/null", os.O_WRONLY))
    keys = {"Down": curses.tigetstr("kcud1"), "PgDn": curses.tigetstr("knp")}
    results = {}
    for _ in range(rounds):
        for name, argv, cwd in cases:
            for key, seq in keys.items():
                p = Pty(argv, cwd)
                try:
                    p.settle()
                    results.setdefault((name, key), []).append(p.key(seq))
                finally:
                    p.end()
    return {k: statistics.median(v) for k, v in results.items()}


def tmux(*args):
    return subprocess.run(["timeout", "20", "tmux", "-f", "/dev/null", "-L", SOCK, *args], check=True,
                          capture_output=True, text=True).stdout


def wait_screen(session, text, deadline=60):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if text in tmux("capture-pane", "-p", "-t", session):
            return
        time.sleep(0.1)
    raise RuntimeError(f"{session}: no {text!r} on the screen:\n" + tmux("capture-pane", "-p", "-t", session))


def task_totals(pid):
    switches = cpu_ns = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches += int(line.split()[1])
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            cpu_ns += int(f.read().split()[0])
    return switches, cpu_ns


def idle(cases, seconds):
    """cases: (name, command, [(keys, text to wait for)...]). Returns name -> (wake-ups/s, ms CPU/s)."""
    tmux("new-session", "-d", "-s", "keeper", "-x", "80", "-y", "25", "exec sleep 600")
    pids = {}
    for n, (name, command, steps) in enumerate(cases):
        session = f"s{n}"
        tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", f"exec timeout 300 {command}")
        pane = int(tmux("display", "-p", "-t", session, "#{pane_pid}").strip())
        for keys, text in steps:
            if keys:
                tmux("send-keys", "-t", session, *keys)
            wait_screen(session, text)
        # The pane runs timeout, which runs the program.
        with open(f"/proc/{pane}/task/{pane}/children") as f:
            pids[name] = int(f.read().split()[0])
    # Every program waits for its next key before the count starts.
    end = time.monotonic() + 60
    while time.monotonic() < end and not all(waiting(p) for p in pids.values()):
        time.sleep(0.05)
    time.sleep(1.0)
    start = {name: task_totals(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    stop = {name: task_totals(pid) for name, pid in pids.items()}
    return {name: ((stop[name][0] - start[name][0]) / seconds, (stop[name][1] - start[name][1]) / 1e6 / seconds)
            for name in pids}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    builds = [("", os.path.abspath(sys.argv[1]))]
    if len(sys.argv) > 2 and sys.argv[2]:
        builds.append(("other ", os.path.abspath(sys.argv[2])))
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    work = tempfile.mkdtemp(prefix="tw-screen-bench-")
    try:
        books = {label: make_book(work, build, f"book{n}.exe") for n, (label, build) in enumerate(builds)}
        chapter = books[""][1]
        byte_cases = [(f"{label}reader", [books[label][0], "1"], work) for label, _ in builds]
        byte_cases.append(("less", ["less", chapter], work))
        sizes = bytes_for_keys(byte_cases)
        print("bytes to the terminal for one key, in the chapter's opening page (median of 5):")
        print(f"  {'':14} {'Down':>7} {'PgDn':>7}   {'Down/less':>9} {'PgDn/less':>9}")
        for name, _, _ in byte_cases:
            d, p = sizes[(name, "Down")], sizes[(name, "PgDn")]
            print(f"  {name:14} {d:7.0f} {p:7.0f}   {d / sizes[('less', 'Down')]:9.2f} "
                  f"{p / sizes[('less', 'PgDn')]:9.2f}")

        idle_cases = []
        for label, build in builds:
            book = books[label][0]
            kit = os.path.join(build, "bin", "tomewise")
            idle_cases += [
                (f"{label}reader menu", f"{book}", [([], "Licence Book")]),
                (f"{label}chapter", f"{book} 1", [([], "GNU GENERAL PUBLIC LICENSE")]),
                (f"{label}kit menu", f"sh -c 'cd {work} && exec {kit}'",
                 [([], "Maplecrest Software"), (["x"], "tm"), (["x"], "Main Menu")]),
                (f"{label}editor", f"sh -c 'cd {work} && exec {kit}'",
                 [([], "Maplecrest Software"), (["x"], "tm"), (["x"], "Main Menu"),
                  (["e"], "EDIT  A  TEXT  FILE"), ([f"idle{len(label)}.txt", "Enter"], "F10-Quit")]),
            ]
        idle_cases.append(("less", f"less {chapter}", [([], "GNU GENERAL PUBLIC LICENSE")]))
        if shutil.which("nano"):
            idle_cases.append(("nano", f"nano {work}/nano.txt", [([], "GNU nano")]))
        if shutil.which("vim"):
            idle_cases.append(("vim", f"vim --clean {work}/vim.txt", [([], "vim.txt")]))
        costs = idle(idle_cases, seconds)
        print(f"waiting for a key, over the same {seconds:g} s:")
        print(f"  {'':20} {'wake-ups/s':>10} {'CPU ms/s':>9}")
        for name, _, _ in idle_cases:
            w, c = costs[name]
            print(f"  {name:20} {w:10.2f} {c:9.3f}")
    finally:
        subprocess.run(["tmux", "-L", SOCK, "kill-server"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
