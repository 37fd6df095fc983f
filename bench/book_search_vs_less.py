#!/usr/bin/env python3
"""The whole-book search against less's /, in a real terminal (tmux, 80 x 25).

Usage: bench/book_search_vs_less.py BUILD_DIR [ROUNDS]

Makes a book of 250 chapters of 790 lines (some 16 MB of text, the text of
bench/book_start_vs_less.py) with the build's reader and make_info_book, and the same text as
one file for less. In each round it starts the book at its chapter menu and `less -i` on the
file, types / and the text into each, and times the Enter that starts the search: from the
moment tmux has sent it to the moment the program sits blocked waiting for the terminal again
(as /proc/PID/syscall shows; the answer is on the screen by then), and the time the program
ran on a CPU meanwhile (/proc/PID/schedstat), which the machine's other work disturbs less.
Both read the whole text for each case:
  - a text found nowhere: the book lists nothing and says "Pattern not found"; less has read
    to the end of the file and says so too;
  - a phrase on the very last line: the book lists its one hit; less shows that line.
The book's search starts from its file each time (every chapter unpacked again); less keeps
what it has read, so each round starts a fresh less.
Prints medians and their ratios.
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
SOCK = f"tw-search-bench-{os.getpid()}"
PHRASE = "brass collar had"


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCK, *args], check=True, capture_output=True, text=True).stdout


def make_texts(work, build):
    random.seed(1)
    words = "the quick brown fox jumps over a lazy dog while the reader turns another page".split()
    files, whole = [], []
    for c in range(250):
        lines = [f"Chapter {c + 1} of the long book".ljust(79)]
        for k in range(789):
            line = ""
            while len(line) < 79:
                line += random.choice(words) + " "
            if c == 249 and k == 788:
                line = "at the very end the " + PHRASE + " a bell "
            lines.append(line[:79])
        text = "\r\n".join(lines) + "\r\n"
        path = os.path.join(work, f"ch{c:03d}.txt")
        with open(path, "w") as f:
            f.write(text)
        files.append(path)
        whole.append(text.replace("\r\n", "\n"))
    with open(os.path.join(work, "all.txt"), "w") as f:
        f.write("".join(whole))
    book = os.path.join(work, "book.exe")
    maker = os.path.join(build, "tools", "make_info_book")
    subprocess.run([maker, os.path.join(build, "bin", "readerstub"), book, "Bench Book", *files], check=True)
    for path in files:
        os.unlink(path)


def syscall_of(pid):
    try:
        with open(f"/proc/{pid}/syscall") as f:
            word = f.read().split()[0]
    except (OSError, IndexError):
        return None
    return None if word == "running" else int(word)


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def screen():
    return tmux("capture-pane", "-p", "-t", "run")


def wait_until(what, test, seconds=20):
    end = time.perf_counter() + seconds
    while not test():
        if time.perf_counter() > end:
            raise RuntimeError(f"timed out waiting for {what}:\n{screen()}")
        time.sleep(0.005)


def waiting(pid):
    return syscall_of(pid) in WAITING_SYSCALLS


def one_run(work, argv, ready_text, text, answer_text):
    """Milliseconds from the Enter that starts the search to the next wait for input (wall
    clock, and on a CPU)."""
    tmux("new-session", "-d", "-s", "run", "-x", "80", "-y", "25", f"cd {work} && exec {' '.join(argv)}")
    pid = int(tmux("display-message", "-p", "-t", "run", "#{pane_pid}").strip())
    wait_until(ready_text, lambda: ready_text in screen() and waiting(pid))
    tmux("send-keys", "-t", "run", "/")
    tmux("send-keys", "-t", "run", "-l", text)
    wait_until("the text typed", lambda: text in screen() and waiting(pid))
    time.sleep(0.05)
    cpu_before = cpu_ns(pid)
    start = time.perf_counter()
    tmux("send-keys", "-t", "run", "Enter")
    while True:
        if cpu_ns(pid) > cpu_before and waiting(pid):
            took = (time.perf_counter() - start) * 1000.0
            cpu = (cpu_ns(pid) - cpu_before) / 1e6
            break
        if time.perf_counter() - start > 20:
            raise RuntimeError(f"{argv} never waited again")
    wait_until(answer_text, lambda: answer_text in screen())
    tmux("kill-session", "-t", "run")
    return took, cpu


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    work = tempfile.mkdtemp(prefix="tw-search-bench-")
    try:
        make_texts(work, build)
        tmux("new-session", "-d", "-s", "keeper", "-x", "80", "-y", "25", "sleep 3600")
        cases = {
            "book, found nowhere": (["./book.exe"], "Esc to Quit", "lantern", "Pattern not found"),
            "less, found nowhere": (["less", "-i", "all.txt"], "Chapter 1 of", "lantern", "Pattern not found"),
            "book, the last line": (["./book.exe"], "Esc to Quit", PHRASE, "hit 1 of 1"),
            "less, the last line": (["less", "-i", "all.txt"], "Chapter 1 of", PHRASE, "at the very end"),
        }
        times = {name: [] for name in cases}
        cpus = {name: [] for name in cases}
        for case in cases.values():  # one run each first, to fill the page cache
            one_run(work, *case)
        for i in range(rounds):
            order = list(cases.items())
            if i % 2:
                order.reverse()
            for name, case in order:
                took, cpu = one_run(work, *case)
                times[name].append(took)
                cpus[name].append(cpu)
        print(f"text: {os.path.getsize(os.path.join(work, 'all.txt'))} bytes in 250 chapters; "
              f"book file {os.path.getsize(os.path.join(work, 'book.exe'))} bytes; {rounds} rounds")
        for name in cases:
            ms, cpu = statistics.median(times[name]), statistics.median(cpus[name])
            other = name.replace("book", "less") if name.startswith("book") else name
            less_ms, less_cpu = statistics.median(times[other]), statistics.median(cpus[other])
            print(f"{name:22s} {ms:7.2f} ms ({ms / less_ms:4.2f} x less)   "
                  f"on CPU {cpu:7.2f} ms ({cpu / less_cpu:4.2f} x less)")
    finally:
        subprocess.run(["tmux", "-L", SOCK, "kill-server"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


main()
