# A private CUPS server for tests: its own cupsd with its own configuration, spool, cache,
# state and logs under one directory, reached only through its own Unix socket, with one raw
# printer "tw" that is the server's default destination and writes every job it is given,
# byte for byte, to a file. The machine's CUPS (its /etc/cups, /run/cups socket, a system
# cupsd if one runs) is never touched.
#
#   source tests/e2e/cups.bash
#   tw_cups_start [DIR]   starts the server (in DIR, made if missing and given mode 0700;
#                         else a new temporary directory) and exports
#                           CUPS_SERVER     the socket: every CUPS client (libcups, lpstat,
#                                           a book) started with it talks to this server
#                           TW_CUPS_DEVICE  the printer's device file; jobs are appended to it
#                           TW_CUPS_JOBS    a line a printed job: "NUMBER FORMAT TITLE", the
#                                           format being application/vnd.cups-raw for a raw job
#                           TW_CUPS_DIR     the server's directory (log: $TW_CUPS_DIR/log/error_log)
#                           TW_CUPS_PRINTER the printer's name, tw
#                         and unsets LPDEST and PRINTER, which would name another default.
#                         Prints "CUPS_SERVER=..." and "TW_CUPS_DEVICE=..." lines. The server
#                         stops when the shell exits: tw_cups_stop is put before the EXIT trap
#                         set so far (a trap set later replaces it; call tw_cups_stop in it).
#                         Fails, with the server's log on stderr, when cupsd cannot be started.
#   tw_cups_wait_jobs [N] waits until N jobs (default 1) have been printed and none is left in
#                         the queue; fails after $TW_DEADLINE seconds (45 unless set).
#   tw_cups_pdf_printer [NAME]
#                         adds a printer NAME (default pdf) that takes what a PDF printer takes
#                         (cups-filters' generic PDF PPD): a text job goes through texttopdf,
#                         and the PDF reaches its device file. The printer becomes the default
#                         destination, and TW_CUPS_PRINTER, TW_CUPS_DEVICE and TW_CUPS_JOBS
#                         name it and its files. A server started as root runs its filters as
#                         the user lp, who must be able to pass through every folder above the
#                         server's directory: start it in a new temporary directory (no DIR),
#                         not inside a test's work directory.
#   tw_cups_stop          stops the server and waits for it; removes the directory if
#                         tw_cups_start made it.
#   tw_cups_serve DIR     for programs that are not shell scripts: starts the server, prints
#                         the lines above and "ready", then keeps it until its standard input
#                         ends (the caller closes the pipe, or dies) and stops it.
#
# The server runs under `timeout`: it ends after ten minutes whatever happens to its shell, and
# every client these functions run gives up after a while instead of waiting on a stuck server.
#
# lpadmin, cupsenable/cupsdisable and cupsaccept/cupsreject take "-h $CUPS_SERVER" to change
# the printer from a test. A program run in tmux (lib.bash's tw_start) gets the environment
# of the tmux server, which may have started before the variables were set: put them on its
# command line, tw_start "cd $work && CUPS_SERVER=$CUPS_SERVER ./book.exe". The socket's path
# must stay under the 107 characters a Unix socket's name can have.
#
# A raw queue whose device URI is file: gets no data from this cupsd (with no filter to run,
# nothing is started that would write the file), so the printer's device is a file reached
# through a small backend of the server's own, in its own ServerBin beside links to the
# installed helpers and filters.

tw_cups_start() {
  local dir="${1:-}" made=0
  command -v cupsd >/dev/null || { echo "tw_cups_start: cupsd is not installed (cups-daemon)" >&2; return 1; }
  command -v lpadmin >/dev/null || { echo "tw_cups_start: lpadmin is not installed (cups-client)" >&2; return 1; }
  if [ -z "$dir" ]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/tw-cups.XXXXXX") || return 1
    made=1
  fi
  mkdir -p "$dir"/{conf,spool/tmp,cache,state,log,socket,bin/backend} || return 1
  # The server asks no one who they are and runs its backend as root: its socket must be
  # reachable by this user alone, so it is in a folder of its own that only this user may
  # enter. The filters a server started as root runs as another user pass through the
  # directory to their programs, the spool files and the PPDs.
  chmod 0711 "$dir" || return 1
  chmod 0700 "$dir/socket" || return 1
  dir=$(cd "$dir" && pwd)
  local socket="$dir/socket/cups.sock" installed=/usr/lib/cups
  # The helpers cupsd starts its children through (cups-exec) and its notifiers.
  ln -sfn "$installed/daemon" "$dir/bin/daemon"
  ln -sfn "$installed/notifier" "$dir/bin/notifier"
  # The filters a queue with a PPD converts documents through (cups-filters' texttopdf).
  ln -sfn "$installed/filter" "$dir/bin/filter"
  # A backend is given the job's number, user and title and the spool file as its first,
  # second, third and sixth arguments, the device URI in DEVICE_URI and the document's format
  # in CONTENT_TYPE. Mode 0700: cupsd runs a backend that its group cannot write and others
  # cannot use as root (as the user cupsd runs as), so this one can write into the directory.
  cat > "$dir/bin/backend/twfile" <<'BACKEND'
#!/bin/sh
# twfile:PATH appends each job's bytes to PATH and a line "NUMBER FORMAT TITLE" to PATH.jobs.
if [ $# -eq 0 ]; then echo 'direct twfile "Unknown" "Tomewise test device file"'; exit 0; fi
device="${DEVICE_URI#twfile:}"
cat "${6:--}" >> "$device" || exit 1
printf '%s %s %s\n' "$1" "$CONTENT_TYPE" "$3" >> "$device.jobs"
BACKEND
  chmod 0700 "$dir/bin/backend/twfile"
  # No authentication and no access limits: only this socket, in this directory, leads here.
  cat > "$dir/conf/cupsd.conf" <<EOF
Listen $socket
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # Every path cupsd writes to is inside the directory (Printcap's default is in /run/cups).
  cat > "$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
EOF
  TW_CUPS_DIR="$dir"
  TW_CUPS_MADE_DIR=$made
  timeout -k 5 600 cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  TW_CUPS_PID=$!
  local previous
  previous=$(trap -p EXIT)
  if [ -n "$previous" ]; then
    eval "set -- $previous"
    previous="$3"
  fi
  # shellcheck disable=SC2064  # the trap set so far is kept as it is now
  trap "tw_cups_stop; $previous" EXIT
  local end=$((SECONDS + ${TW_DEADLINE:-45}))
  while [ "$SECONDS" -lt "$end" ]; do
    if ! kill -0 "$TW_CUPS_PID" 2>/dev/null || tw_cups_running "$socket"; then break; fi
    sleep 0.1
  done
  if ! tw_cups_running "$socket"; then
    echo "tw_cups_start: cupsd did not start; its output and log:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
    tw_cups_stop
    return 1
  fi
  export CUPS_SERVER="$socket"
  export TW_CUPS_DEVICE="$dir/out"
  export TW_CUPS_JOBS="$dir/out.jobs"
  export TW_CUPS_DIR
  export TW_CUPS_PRINTER=tw
  unset LPDEST PRINTER
  if ! timeout 30 lpadmin -h "$socket" -p tw -v "twfile:$TW_CUPS_DEVICE" -E || ! timeout 30 lpadmin -h "$socket" -d tw; then
    echo "tw_cups_start: the printer could not be added; the server's log:" >&2
    cat "$dir/log/error_log" >&2
    tw_cups_stop
    return 1
  fi
  echo "CUPS_SERVER=$CUPS_SERVER"
  echo "TW_CUPS_DEVICE=$TW_CUPS_DEVICE"
}

# lpstat -r says whether the scheduler runs, exiting 0 either way.
tw_cups_running() {
  LC_ALL=C timeout 10 lpstat -h "$1" -r 2>/dev/null | grep -qx "scheduler is running"
}

tw_cups_stop() {
  [ -n "${TW_CUPS_PID:-}" ] || return 0
  kill "$TW_CUPS_PID" 2>/dev/null || true
  # wait reaps it when this shell started it; a subshell can only watch it go.
  wait "$TW_CUPS_PID" 2>/dev/null || true
  local _
  for _ in $(seq 1 50); do
    kill -0 "$TW_CUPS_PID" 2>/dev/null || break
    sleep 0.1
  done
  TW_CUPS_PID=
  if [ "${TW_CUPS_MADE_DIR:-0}" = 1 ]; then rm -rf "$TW_CUPS_DIR"; fi
}

tw_cups_wait_jobs() {
  local count="${1:-1}" printed=0 waiting=0 end=$((SECONDS + ${TW_DEADLINE:-45}))
  while [ "$SECONDS" -lt "$end" ]; do
    printed=$(timeout 10 lpstat -h "$CUPS_SERVER" -W completed -o "$TW_CUPS_PRINTER" 2>/dev/null | wc -l)
    waiting=$(timeout 10 lpstat -h "$CUPS_SERVER" -o "$TW_CUPS_PRINTER" 2>/dev/null | wc -l)
    if [ "$printed" -ge "$count" ] && [ "$waiting" = 0 ]; then return 0; fi
    sleep 0.1
  done
  echo "tw_cups_wait_jobs: $printed of $count jobs printed, $waiting waiting" >&2
  return 1
}

tw_cups_pdf_printer() {
  local name="${1:-pdf}" ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
  [ -r "$ppd" ] || { echo "tw_cups_pdf_printer: $ppd is missing (cups-filters)" >&2; return 1; }
  [ -x "$TW_CUPS_DIR/bin/filter/texttopdf" ] || { echo "tw_cups_pdf_printer: texttopdf is missing (cups-filters)" >&2; return 1; }
  if [ "$(id -u)" = 0 ] && ! runuser -u lp -- test -x "$TW_CUPS_DIR/bin/filter/texttopdf"; then
    echo "tw_cups_pdf_printer: the user lp cannot reach $TW_CUPS_DIR; start the server outside the work directory" >&2
    return 1
  fi
  # lpadmin warns that PPDs are deprecated; they still work, and are what an offline machine has.
  if ! timeout 30 lpadmin -h "$CUPS_SERVER" -p "$name" -v "twfile:$TW_CUPS_DIR/$name.pdf" -P "$ppd" -E 2>/dev/null ||
    ! timeout 30 lpadmin -h "$CUPS_SERVER" -d "$name"; then
    echo "tw_cups_pdf_printer: the printer could not be added; the server's log:" >&2
    cat "$TW_CUPS_DIR/log/error_log" >&2
    return 1
  fi
  export TW_CUPS_PRINTER="$name"
  export TW_CUPS_DEVICE="$TW_CUPS_DIR/$name.pdf"
  export TW_CUPS_JOBS="$TW_CUPS_DIR/$name.pdf.jobs"
}

tw_cups_serve() {
  tw_cups_start "$1" || exit 1
  echo ready
  cat >/dev/null
  tw_cups_stop
}
