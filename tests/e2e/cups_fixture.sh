#!/usr/bin/env bash
# The private CUPS server of tests/e2e/cups.bash as an end-to-end test uses it: started from a
# script that has its own EXIT trap, printed on with CUPS's own lp, waited for, and stopped
# (its directory gone) when the script exits, the script's own trap still run.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A script of the kind a test is: the fixture's lines go to a file, and the script reports
# what it saw after its exit, as its trap does.
cat > "$work/user.sh" <<USER
set -euo pipefail
source "$TW_E2E_DIR/cups.bash"
trap 'echo "own trap ran" >> "$work/report"' EXIT
tw_cups_start > "$work/lines"
printf 'one\r\ntwo\r\n\f' > "$work/job"
lp -o raw -t "A title" "$work/job" > /dev/null
lp -o raw "$work/job" > /dev/null
tw_cups_wait_jobs 2
cp "\$TW_CUPS_DEVICE" "$work/device"
cp "\$TW_CUPS_JOBS" "$work/jobs"
echo "\$CUPS_SERVER \$TW_CUPS_DIR \$TW_CUPS_PID \${LPDEST-unset} \${PRINTER-unset}" > "$work/vars"
stat -c %a "\$(dirname "\$CUPS_SERVER")" > "$work/socket_mode"
USER
LPDEST=elsewhere PRINTER=elsewhere bash "$work/user.sh" || fail "the fixture script failed"

read -r server dir pid lpdest printer < "$work/vars"
[ "$server" = "$dir/socket/cups.sock" ] || fail "CUPS_SERVER is $server"
[ "$(cat "$work/socket_mode")" = 700 ] || fail "others may enter the socket's folder"
[ "$lpdest $printer" = "unset unset" ] || fail "LPDEST and PRINTER are left set"
[ "$(cat "$work/lines")" = "CUPS_SERVER=$server
TW_CUPS_DEVICE=$dir/out" ] || fail "the fixture printed: $(cat "$work/lines")"
[ "$(od -An -c "$work/device" | tr -s ' ')" = "$(printf 'one\r\ntwo\r\n\fone\r\ntwo\r\n\f' | od -An -c | tr -s ' ')" ] ||
  fail "the device holds: $(od -c "$work/device")"
[ "$(cat "$work/jobs")" = "1 application/vnd.cups-raw A title
2 application/vnd.cups-raw job" ] || fail "the jobs log holds: $(cat "$work/jobs")"
[ "$(cat "$work/report")" = "own trap ran" ] || fail "the script's own trap did not run"
if kill -0 "$pid" 2>/dev/null; then fail "cupsd ($pid) still runs after the script"; fi
[ ! -e "$dir" ] || fail "the server's directory $dir is left"
echo ok
