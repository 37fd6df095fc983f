#!/usr/bin/env bash
# A book prints through CUPS: a private server (cups.bash) with one raw printer that writes
# its jobs to a file. P on a chapter of five lines sends those lines without their bars and
# backquotes and one form feed, as UTF-8 plain text; with the printer disabled P says "Printer
# not ready" and prints nothing, while Alt-D still writes the chapter to a file; and the book
# still needs neither libcups nor SDL to start.
source "$(dirname "$0")/lib.bash" || exit 1
source "$TW_E2E_DIR/cups.bash"
tw_work_dir
tw_cups_start "$work/cups" > /dev/null

printf 'The |lamp| is lit\r\n`Bold` words\r\n~ a tilde line\r\nfour\r\nfive\r\n' > "$work/five.txt"
printf 'The lamp is lit\r\nBold words\r\n~ a tilde line\r\nfour\r\nfive\r\n\f' > "$work/expected.prn"
# One chapter that allows printing (make_info_book's chapters do).
tw_make_book print.exe "Print Book" five.txt
grep -q libcups <<<"$(ldd "$work/print.exe")" && tw_fail "the book loads libcups at start"

tw_start "cd $work && CUPS_SERVER=$CUPS_SERVER ./print.exe; echo EXIT=\$?"
tw_wait_for "Top= 1/5"
tw_keys p
tw_cups_wait_jobs 1
cmp "$TW_CUPS_DEVICE" "$work/expected.prn" || tw_fail "the printed page is not the five lines and a form feed"
grep -q ' text/plain Tomewise$' "$TW_CUPS_JOBS" || tw_fail "the job was not a text job"
tw_keys q
tw_wait_for "EXIT=0"

# The printer switched off: not ready, nothing printed; the disk still takes the chapter.
cupsdisable -h "$CUPS_SERVER" "$TW_CUPS_PRINTER"
tw_start "cd $work && CUPS_SERVER=$CUPS_SERVER ./print.exe; echo EXIT=\$?"
tw_wait_for "Top= 1/5"
tw_keys p
tw_wait_for "Printer not ready"
tw_keys x
tw_keys M-d
tw_wait_for "Filename :"
tw_keys copy.txt Enter
tw_keys q
tw_wait_for "EXIT=0"
[ "$(wc -l < "$TW_CUPS_JOBS")" -eq 1 ] || tw_fail "a job was printed with the printer disabled"
head -c -1 "$work/expected.prn" | cmp - "$work/copy.txt" || tw_fail "Alt-D did not write the chapter"
echo ok
