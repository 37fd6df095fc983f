#!/usr/bin/env python3
"""Runs a command and prints "wall_ns cpu_s peak_kb" of it: its wall time, the CPU time
(user and system) of the process and of every child it waited for, and the peak resident
memory of the largest of them, from wait4's resource usage (microseconds, not clock ticks).
The command's standard output goes to the file named by --stdout when given.
Usage: measure_process.py [--stdout FILE] COMMAND [ARG...]"""
import os
import sys
import time

args = sys.argv[1:]
stdout = None
if args[:1] == ["--stdout"]:
    stdout, args = args[1], args[2:]
start = time.monotonic_ns()
pid = os.fork()
if pid == 0:
    if stdout is not None:
        fd = os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.dup2(fd, 1)
    try:
        os.execvp(args[0], args)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
wall = time.monotonic_ns() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(f"measure_process: {args[0]} failed")
print(wall, f"{usage.ru_utime + usage.ru_stime:.6f}", usage.ru_maxrss)
