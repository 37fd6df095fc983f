#!/usr/bin/env bash
# A program whose terminal goes away ends instead of spinning on it. The kit runs on a pseudo-
# terminal that is not its controlling terminal, so closing the other end sends no SIGHUP:
# only the hang-up seen on the terminal itself can end the program.
set -euo pipefail
bin="$1"
deadline="${TW_DEADLINE:-45}"
timeout -k 5 $((deadline * 2 + 10)) python3 - "$bin/tomewise" "$deadline" <<'PY'
import fcntl, os, select, struct, subprocess, sys, termios, time
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
env = dict(os.environ, TERM="xterm-256color")
child = subprocess.Popen([sys.argv[1]], stdin=slave, stdout=slave, stderr=slave, env=env)
os.close(slave)
deadline = float(sys.argv[2])
try:
    seen = b""
    end = time.monotonic() + deadline
    while b"Performing Virus check" not in seen and time.monotonic() < end:
        if not select.select([master], [], [], 0.1)[0]:
            continue
        try:
            seen += os.read(master, 65536)
        except OSError:
            break
    assert b"Performing Virus check" in seen, "the kit did not start"
    os.close(master)
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if child.poll() is not None:
            print("ok, exit code", child.returncode)
            sys.exit(0)
        time.sleep(0.1)
    print("FAIL: the program kept running after its terminal went away", file=sys.stderr)
    sys.exit(1)
finally:
    if child.poll() is None:
        child.kill()
        child.wait()
PY
