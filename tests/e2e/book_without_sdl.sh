#!/usr/bin/env bash
# A machine without SDL, played by a libSDL2-2.0.so.0 the loader cannot load put first on
# LD_LIBRARY_PATH (tests/platform/unusable_sdl.cc): a book needs only the C library and
# terminfo (libtinfo), starts, shows its title and menu and opens a chapter; the kit's music player plays a
# tune silently, taking the tune's time, and comes back to its menu.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
nosdl="$build/tests/nosdl"
[ -f "$nosdl/libSDL2-2.0.so.0" ] || tw_fail "the stand-in SDL library is not built"

printf 'First quiet chapter\r\nIts only line.\r\n' > "$work/a.txt"
printf 'Second quiet chapter\r\nThe second text.\r\n' > "$work/b.txt"
tw_make_book quiet.exe "Quiet Book" a.txt b.txt

# What the book asks of the machine: the C library and libtinfo, which ncurses' packages hold;
# curses itself (libncursesw) it does not load. A sanitizer build's runtimes bring the C++ runtime with them; any other library is one too many.
needed=$(readelf -d "$work/quiet.exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
sanitized=0
for lib in $needed; do
  case "$lib" in
    libc.so.* | libm.so.* | ld-linux*.so.* | libtinfo.so.*) ;;
    libasan.so.* | libubsan.so.*) sanitized=1 ;;
    *) tw_fail "the book needs $lib" ;;
  esac
done
# Every book carries the reader: it stays under 320 KiB (of which some 16 KB are the terminal
# descriptions it carries for a system without the terminal's terminfo entry, and some 16 KB
# its plain mode for pipes and screen readers).
size=$(stat -c %s "$bin/readerstub")
echo "readerstub: $size bytes"
[ "$sanitized" = 1 ] || [ "$size" -lt 327680 ] || tw_fail "readerstub is $size bytes, over 320 KiB"
deps=$(ldd "$work/quiet.exe")
echo "$deps"
if grep -q 'libSDL2' <<<"$deps"; then tw_fail "the book loads SDL at start"; fi
if grep -q 'libcups' <<<"$deps"; then tw_fail "the book loads libcups at start"; fi
if [ "$sanitized" = 0 ] && grep -qE 'libstdc\+\+|libgcc_s' <<<"$deps"; then
  tw_fail "the book needs the shared C++ runtime"
fi

tw_start "cd $work && LD_LIBRARY_PATH=$nosdl ./quiet.exe; echo EXIT=\$?"
tw_wait_for "Quiet Book"
tw_wait_for "Second quiet chapter"
tw_keys Down Enter
tw_wait_for "Top= 1/2"
tw_wait_row 1 "Second quiet chapter" || tw_fail "chapter 2 did not open"
tw_keys q
tw_wait_for "First quiet chapter"
tw_keys Escape
tw_wait_for "EXIT=0"

# The kit with SDL's disk driver chosen: had SDL been loaded, it would write its output to
# sdl.raw in real time.
cp "$src/examples/fanfare.MUS" "$work/"
tw_kit_to_menu "cd $work && env -u TOMEWISE_SPEAKER_WAV LD_LIBRARY_PATH=$nosdl SDL_AUDIODRIVER=disk \
SDL_DISKAUDIOFILE=$work/sdl.raw $bin/tomewise; echo EXIT=\$?"
tw_keys u
tw_wait_for "Utilities Menu"
tw_keys c
tw_wait_for "Play a Music File"
tw_keys Down Enter
tw_wait_for "Enter name of"
tw_keys fanfare
tw_wait_for "fanfare"
# The fanfare lasts 3174 ms. The player reads no keys while it plays, so the Escape typed just
# after Enter leaves the music menu only when the tune is over.
start=$(date +%s%N)
tw_keys Enter Escape
tw_wait_for "Utilities Menu"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "the tune took $elapsed_ms ms"
[ "$elapsed_ms" -ge 3000 ] || tw_fail "the tune took $elapsed_ms ms, not its time"
tw_keys q
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
[ ! -e "$work/sdl.raw" ] || tw_fail "SDL was loaded and played the tune"
echo ok
