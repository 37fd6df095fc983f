#!/usr/bin/env python3
"""Runs a command and prints "wall_ns cpu_s peak_kb" of it: its wall time, the CPU time
(user and system) of the process and of every child it waited for, from wait4's resource
usage (microseconds, not clock ticks), and its peak resident memory. The peak comes from
/usr/bin/time, which runs the command (a child forked from this script would carry the
script's own memory into the figure); its own small CPU time counts with the command's.
Usage: measure_process.py COMMAND [ARG...]"""
import os
import sys
import tempfile
import time

with tempfile.NamedTemporaryFile("r") as peak:
    args = ["/usr/bin/time", "-f", "%M", "-o", peak.name] + sys.argv[1:]
    start = time.monotonic_ns()
    pid = os.posix_spawn(args[0], args, os.environ)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"measure_process: {sys.argv[1]} failed")
    print(wall, f"{usage.ru_utime + usage.ru_stime:.6f}", peak.read().split()[-1])
