# Helpers for end-to-end tests with an X display of their own (Xvfb), and for the programs a
# test starts in the background. Nothing here can wait for ever: every program runs under
# `timeout`, background ones are killed by tw_bg_cleanup (call it from the script's EXIT
# trap), no client is handed a window id that may be gone unless it fails at once on one
# (xwininfo -id, xprop -id), screenshots are of the root window (import never asks for a
# click), and every wait has a deadline and takes a failing client as "not yet".
# Usage: source lib.bash, then x11.bash (lib.bash's EXIT trap calls tw_bg_cleanup after its own
# clean-up); tw_x_start 1280x1024x24; ...

TW_BG_PIDS=()
TW_BG_PID=""

# Runs a command in the background for at most `secs` seconds: tw_bg SECS COMMAND...; its pid
# (the timeout's, which passes a signal on to the command) in TW_BG_PID. Redirect its output:
# a background program must not hold the test runner's pipe.
tw_bg() {
  local secs="$1"
  shift
  timeout -k 5 "$secs" "$@" &
  TW_BG_PID=$!
  TW_BG_PIDS+=("$TW_BG_PID")
}

# Ends every program tw_bg started (each by its own pid) and waits for them.
tw_bg_cleanup() {
  local p
  for p in "${TW_BG_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${TW_BG_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  TW_BG_PIDS=()
}

# Runs a command again and again, a tenth of a second apart, until it succeeds or `secs`
# seconds have passed: tw_until SECS COMMAND...; its status is the last run's.
tw_until() {
  local secs="$1"
  shift
  local end=$(($(date +%s%N) + secs * 1000000000))
  while :; do
    if "$@"; then return 0; fi
    [ "$(date +%s%N)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

tw_x_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts an X server of the test's own with one screen (WxHxDEPTH) and exports DISPLAY; it
# answers before this returns.
tw_x_start() {
  local screen="$1" numfile
  numfile=$(mktemp)
  tw_bg 900 Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" </dev/null >/dev/null 2>&1
  tw_until 30 test -s "$numfile" || tw_x_fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$numfile")"
  rm -f "$numfile"
  tw_until 30 tw_x_answers || tw_x_fail "the X server $DISPLAY does not answer"
}
tw_x_answers() { timeout 10 xdpyinfo >/dev/null 2>&1; }

# Records the events of the root window's children (created, mapped, unmapped, destroyed) in
# a file, from the moment this returns: tw_x_watch FILE. It returns once the recorder has
# seen a window of the test's own made and destroyed; TW_X_WATCH_FROM is then the file's line
# count, where the events that concern the test begin.
tw_x_watch() {
  local file="$1" marker
  TW_X_WATCH_FILE="$file"
  tw_bg 900 xev -root -event substructure </dev/null >"$file" 2>&1
  local end=$(($(date +%s%N) + 30 * 1000000000))
  while :; do
    tw_bg 30 xev -geometry 5x5+0+0 -name tw-marker </dev/null >/dev/null 2>&1
    marker=$TW_BG_PID
    if tw_until 3 grep -q '^CreateNotify' "$file"; then
      kill "$marker" 2>/dev/null || true
      wait "$marker" 2>/dev/null || true
      tw_until 30 tw_x_all_destroyed "$file" || tw_x_fail "the marker window was not destroyed"
      break
    fi
    kill "$marker" 2>/dev/null || true
    wait "$marker" 2>/dev/null || true
    [ "$(date +%s%N)" -lt "$end" ] || tw_x_fail "xev did not record the root window's events"
  done
  TW_X_WATCH_FROM=$(wc -l <"$file")
}
# Whether every window created was destroyed, its DestroyNotify written whole (two lines).
tw_x_all_destroyed() {
  awk '/^CreateNotify/ {c++} /^DestroyNotify/ {d++; at = NR} END {exit !(c > 0 && d >= c && NR > at)}' "$1"
}

# The events recorded since `from` (a line number; TW_X_WATCH_FROM by default), one a line:
# "create ID X Y W H", "map ID", "unmap ID", "destroy ID".
tw_x_events() {
  local from="${1:-$TW_X_WATCH_FROM}"
  tail -n +"$((from + 1))" "$TW_X_WATCH_FILE" | awk '
    /^[A-Za-z]+Notify event/ {kind = $1; next}
    kind == "CreateNotify" && /parent/ {
      gsub(/[(),]/, " "); print "create", $4, $5, $6, $8, $10; kind = ""; next }
    kind == "MapNotify" && /event/ { gsub(/,/, " "); print "map", $4; kind = ""; next }
    kind == "UnmapNotify" && /event/ { gsub(/,/, " "); print "unmap", $4; kind = ""; next }
    kind == "DestroyNotify" && /event/ { gsub(/,/, " "); print "destroy", $4; kind = ""; next }'
}

# The first window created and mapped since `from` and not destroyed: "ID X Y W H", or
# nothing (status 1).
tw_x_shown_window() {
  tw_x_events "$@" | awk '
    $1 == "create" {geom[$2] = $3 " " $4 " " $5 " " $6; order[++n] = $2}
    $1 == "map" {mapped[$2] = 1}
    $1 == "destroy" {gone[$2] = 1}
    END {
      for (i = 1; i <= n; i++) { id = order[i]; if (mapped[id] && !gone[id]) { print id, geom[id]; exit 0 } }
      exit 1 }'
}

# Whether a window was destroyed since `from`: tw_x_destroyed ID [FROM].
tw_x_destroyed() {
  local id="$1"
  shift
  local events
  events=$(tw_x_events "$@") || return 1
  grep -qx "destroy $id" <<<"$events"
}

# A window's name, or status 1 when it is gone (xprop fails at once on a window that is not
# there).
tw_x_window_name() {
  timeout 10 xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p' | grep .
}

# A window's place and size on the screen, "X Y W H", or status 1 when it is gone (xwininfo
# fails at once on a window that is not there).
tw_x_geometry() {
  timeout 10 xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2}
    END {if (w == "") exit 1; print x, y, w, h}'
}

# A screenshot of the whole screen into a PNG file; status 1 when import fails.
tw_x_shot() { timeout 30 import -window root "$1" 2>/dev/null; }
