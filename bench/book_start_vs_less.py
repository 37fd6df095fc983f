#!/usr/bin/env python3
"""Book start-up against less, in a real terminal (tmux, 80 x 25).

Usage: [TW_BENCH_CORE=N] bench/book_start_vs_less.py BUILD_DIR [PAIRS [OTHER_BUILD_DIR]]

With OTHER_BUILD_DIR (an older build, say) its reader makes a second book from the same
chapters, timed in the same rounds.

Makes a book of 250 chapters of 790 lines (some 16 MB of text) with the build's reader and
make_info_book, and the same text as one file for less. Then, in pairs that alternate which
goes first, it starts each program in a tmux pane and times it from the moment the pane's
shell is let go (it execs the program at once) to the moment the program first sits blocked
waiting for the terminal's input (poll, select or read, as /proc/PID/syscall shows): the
first screen has gone out by then; beside the wall-clock time, the time the program ran on
a CPU meanwhile (from /proc/PID/schedstat), which the machine's other work disturbs less. The peak memory (VmHWM) is read after some reading (pages
turned, the end and the start, a search) for `book N` and less, at the first wait for the menu.
Cases: the book to its chapter menu, `book N` to chapter N's first page, less to its first
page.
Prints medians and their ratios; every figure of one run comes from pairs taken side by side.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WAITING_SYSCALLS = {0, 7, 23, 270, 271}  # read, poll, select, pselect6, ppoll (x86-64)
SOCK = f"tw-bench-{os.getpid()}"
CORE = os.environ.get("TW_BENCH_CORE")  # pins both programs to one core when set


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCK, *args], check=True, capture_output=True, text=True).stdout


def make_texts(work, build, other_build=None):
    random.seed(1)
    words = "the quick brown fox jumps over a lazy dog while the reader turns another page".split()
    files, whole = [], []
    for c in range(250):
        lines = [f"Chapter {c + 1} of the long book".ljust(79)]
        for _ in range(789):
            line = ""
            while len(line) < 79:
                line += random.choice(words) + " "
            lines.append(line[:79])
        text = "\r\n".join(lines) + "\r\n"
        path = os.path.join(work, f"ch{c:03d}.txt")
        with open(path, "w") as f:
            f.write(text)
        files.append(path)
        whole.append(text)
    with open(os.path.join(work, "all.txt"), "w") as f:
        f.write("".join(whole))
    book = os.path.join(work, "book.exe")
    maker = os.path.join(build, "tools", "make_info_book")
    subprocess.run([maker, os.path.join(build, "bin", "readerstub"), book, "Bench Book", *files], check=True)
    if other_build:
        subprocess.run([maker, os.path.join(other_build, "bin", "readerstub"), os.path.join(work, "other.exe"),
                        "Bench Book", *files], check=True)
    return book, os.path.join(work, "all.txt")


def syscall_of(pid):
    try:
        with open(f"/proc/{pid}/syscall") as f:
            word = f.read().split()[0]
    except (OSError, IndexError):
        return None
    return None if word == "running" else int(word)


def cpu_ns(pid):
    """The time the task has run on a CPU so far (it keeps its count across exec)."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(work, argv, quit_keys, reading_keys=()):
    """Milliseconds from release to the first wait for input (wall clock, and on a CPU), and
    the peak memory in KiB after the reading keys were acted on."""
    gate = os.path.join(work, "gate")
    if os.path.exists(gate):
        os.unlink(gate)
    os.mkfifo(gate)
    pin = f"taskset -c {CORE} " if CORE is not None else ""
    command = f"cd {work} && read x < {gate} && exec {pin}{' '.join(argv)}"
    tmux("new-session", "-d", "-s", "run", "-x", "80", "-y", "25", command)
    pid = int(tmux("display-message", "-p", "-t", "run", "#{pane_pid}").strip())
    target = os.path.realpath(shutil.which(argv[0]) or os.path.join(work, argv[0]))
    fd = os.open(gate, os.O_WRONLY)
    cpu_before = cpu_ns(pid)
    start = time.perf_counter()
    os.write(fd, b"go\n")
    os.close(fd)
    while True:
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
        except OSError:
            exe = ""
        if exe == target and syscall_of(pid) in WAITING_SYSCALLS:
            took = (time.perf_counter() - start) * 1000.0
            cpu = (cpu_ns(pid) - cpu_before) / 1e6
            break
        if time.perf_counter() - start > 10:
            raise RuntimeError(f"{argv} never waited for input")
    for key in reading_keys:
        tmux("send-keys", "-t", "run", key)
        time.sleep(0.03)
    if reading_keys:
        time.sleep(0.2)
    peak = peak_kib(pid)
    for key in quit_keys:
        tmux("send-keys", "-t", "run", key)
        time.sleep(0.05)
    for _ in range(200):
        if subprocess.run(["tmux", "-L", SOCK, "has-session", "-t", "run"], capture_output=True).returncode != 0:
            break
        time.sleep(0.01)
    else:
        tmux("kill-session", "-t", "run")
    return took, cpu, peak


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    other = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix="tw-start-bench-")
    try:
        book, text = make_texts(work, os.path.abspath(build), other)
        tmux("new-session", "-d", "-s", "keeper", "-x", "80", "-y", "25", "sleep 3600")
        # Reading: pages down and up, to the end and back, a search.
        book_reading = ["PageDown"] * 5 + ["End", "Home", "f", "lazy dog", "Enter", "n", "n"]
        less_reading = ["PageDown"] * 5 + ["G", "g", "/", "lazy dog", "Enter", "n", "n"]
        cases = {
            "book to its menu": (["./book.exe"], ["Escape"], []),
            "book 125 to its page": (["./book.exe", "125"], ["q"], book_reading),
            "less to its page": (["less", "all.txt"], ["q"], less_reading),
        }
        if other:
            cases["other: book to its menu"] = (["./other.exe"], ["Escape"], [])
            cases["other: book 125"] = (["./other.exe", "125"], ["q"], book_reading)
        times = {name: [] for name in cases}
        cpus = {name: [] for name in cases}
        peaks = {name: [] for name in cases}
        for name, (argv, keys, reading) in cases.items():  # one run each first, to fill the page cache
            one_run(work, argv, keys, reading)
        for i in range(pairs):
            order = list(cases.items())
            if i % 2:
                order.reverse()
            for name, (argv, keys, reading) in order:
                took, cpu, peak = one_run(work, argv, keys, reading)
                times[name].append(took)
                cpus[name].append(cpu)
                peaks[name].append(peak)
        size = os.path.getsize(text)
        print(f"text: {size} bytes in 250 chapters; book file {os.path.getsize(book)} bytes; {pairs} rounds")
        less_ms = statistics.median(times["less to its page"])
        less_cpu = statistics.median(cpus["less to its page"])
        less_kib = statistics.median(peaks["less to its page"])
        for name in cases:
            ms = statistics.median(times[name])
            cpu = statistics.median(cpus[name])
            kib = statistics.median(peaks[name])
            print(f"{name:24s} {ms:6.2f} ms ({ms / less_ms:4.2f} x less)   "
                  f"on CPU {cpu:5.2f} ms ({cpu / less_cpu:4.2f} x less)   "
                  f"peak {kib:5.0f} KiB ({kib / less_kib:4.2f} x less)")
    finally:
        subprocess.run(["tmux", "-L", SOCK, "kill-server"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


main()
