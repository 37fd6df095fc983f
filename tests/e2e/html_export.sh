#!/usr/bin/env bash
# `tomewise export` of the sample book, shown in a real browser (headless Chromium): the page
# needs no other file, its title screen is drawn in the book's screen colour, its chapter menu
# in the book's menu colours, and a mouse click on a button opens that button's hypertext entry
# in the hypertext file's colours. The screenshots are kept in the build tree
# (e2e-screenshots/html_export-*.png).
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
command -v chromium >/dev/null || tw_fail "chromium is not installed (scripts/install-deps)"
shots="$build/e2e-screenshots"
mkdir -p "$shots"

tw_make_book --sample-list
rc=0
(cd "$work" && env -u TERM timeout 60 "$bin/tomewise" export LIGHTHOUSE.EXE --html book.html \
  </dev/null >"$work/out" 2>"$work/err") || rc=$?
[ "$rc" = 0 ] || tw_fail "export ended with $rc: $(cat "$work/err")"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || tw_fail "export wrote: $(cat "$work/out" "$work/err")"
[ -s "$work/book.html" ] || tw_fail "no page written"
! grep -Eq 'src=|<link|<script|url\(|https?:' "$work/book.html" ||
  tw_fail "the page needs something beside it: $(grep -Eo 'src=|<link|<script|url\(|https?:' "$work/book.html" | head -3)"

# The sample's colours (examples/lighthouse.EBM, lighthouse.HYP): the screen light grey (7), the
# menu's items on blue (1), the hypertext boxes on cyan (3), as the CGA draws them.
screen_rgb=aaaaaa menu_rgb=0000aa entry_rgb=00aaaa

# Rendered from the command line, as a publishing script would: the title screen's background
# at the page's top left.
sandbox=()
[ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
timeout -k 5 90 chromium --headless --disable-gpu "${sandbox[@]}" --user-data-dir="$work/cli-profile" \
  --hide-scrollbars --window-size=1000,700 --screenshot="$work/page.png" "file://$work/book.html" \
  </dev/null >"$work/chromium-cli.log" 2>&1 || tw_fail "chromium --screenshot failed: $(tail -5 "$work/chromium-cli.log")"
[ -s "$work/page.png" ] || tw_fail "chromium wrote no screenshot"
cp "$work/page.png" "$shots/html_export-page.png"
corner=$(timeout 30 convert "$work/page.png" -crop 1x1+5+5 -depth 8 txt:- | grep -Eo '#[0-9A-Fa-f]{6}' | head -1)
[ "${corner,,}" = "#$screen_rgb" ] || tw_fail "the title screen's background is $corner, not #$screen_rgb"

# Driven over the DevTools pipe: the menu's colour where the browser lays it out, and a click.
rc=0
timeout -k 5 150 python3 "$TW_E2E_DIR/html_page.py" "$work/book.html" "$work" "$shots/html_export" \
  "$menu_rgb" "$entry_rgb" almanac >"$work/entry" 2>"$work/page-err" || rc=$?
[ "$rc" = 0 ] || tw_fail "in the browser: $(cat "$work/page-err")"
grep -q "The almanac is the keepers' record of the light" "$work/entry" ||
  tw_fail "the pop-up shows: $(cat "$work/entry")"
echo "PASS"
