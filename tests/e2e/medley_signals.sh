#!/usr/bin/env bash
# medley started without a terminal (from a desktop or a script), told to end by a signal
# while its picture is up (held for a time, or until a key): SIGTERM, SIGINT and SIGQUIT end it
# at once through the break, its reason on the error stream; SIGHUP ends it quietly. Each time
# the picture's window goes and the exit code is 1.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/x11.bash"
tw_work_dir
# (What the X client libraries keep to the end is no leak of ours: see medley_window.sh.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
/usr/bin/convert -size 320x200 plasma:red-yellow -seed 3 -colors 256 -type Palette PCX:pic.pcx
tw_x_start 1280x1024x24
tw_x_watch "$work/events"

ended() { ! kill -0 "$1" 2>/dev/null; }
for hold in /D60 ""; do
for sig in TERM INT QUIT HUP; do
  from=$(wc -l < events)
  timeout -k 5 120 "$bin/medley" pic.pcx $hold </dev/null >/dev/null 2>err &
  pid=$!
  tw_until 60 tw_x_shown_window "$from" >/dev/null || tw_x_fail "SIG$sig ${hold:-until a key}: no window was shown"
  read -r id _ < <(tw_x_shown_window "$from")
  kill "-$sig" "$pid"
  tw_until 20 ended "$pid" || tw_x_fail "SIG$sig ${hold:-until a key}: medley did not end"
  code=0
  wait "$pid" || code=$?
  [ "$code" -eq 1 ] || tw_x_fail "SIG$sig ${hold:-until a key}: exit code $code"
  if [ "$sig" = HUP ]; then
    [ ! -s err ] || tw_x_fail "SIG$sig ${hold:-until a key}: $(cat err)"
  else
    [ "$(cat err)" = "medley: Abnormal exit: - BREAK Key pressed." ] || tw_x_fail "SIG$sig ${hold:-until a key}: $(cat err)"
  fi
  tw_until 30 tw_x_destroyed "$id" "$from" || tw_x_fail "SIG$sig ${hold:-until a key}: the window stayed"
done
done
echo "medley ends on signals without a terminal: ok"
