#!/usr/bin/env bash
# The kit installed as a Debian program. `cmake --install` into a prefix lays out bin/,
# share/tomewise and share/man with manual pages that render without warnings; cpack makes the
# .deb, whose dependencies are the Debian packages of the libraries the programs link; apt
# accepts it here (a simulated install); dpkg installs it into a throwaway root whose package
# database is a copy of this system's. The installed kit says its version, builds the sample
# book from the shell (the same bytes as the build tree's kit), that book runs to its menu, and
# the installed kit's "Information " opens the information book from share/tomewise.
source "$(dirname "$0")/lib.bash" || exit 1
tw_work_dir
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps groff man; do
  command -v "$tool" >/dev/null || tw_fail "$tool is missing (scripts/install-deps)"
done

# cmake --install into a prefix of the test's own.
timeout 60 cmake --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; tw_fail "cmake --install failed"; }
for file in bin/tomewise bin/medley bin/viewsnap share/tomewise/tmwinfo.exe; do
  [ -x "$work/usr/$file" ] || tw_fail "cmake --install did not put $file"
done
# The assembled kit and the information book carry their self-check: byte for byte as built.
cmp "$bin/tomewise" "$work/usr/bin/tomewise" || tw_fail "the installed kit differs from the built one"
cmp "$bin/tmwinfo.exe" "$work/usr/share/tomewise/tmwinfo.exe" || tw_fail "the installed information book differs"
[ ! -e "$work/usr/bin/tmwinfo.exe" ] || tw_fail "the information book was put beside the programs"

# Each manual page is there, renders, and groff and man find nothing to warn about.
for page in man1/tomewise.1 man1/medley.1 man1/viewsnap.1 man5/tomewise-book.5; do
  file="$work/usr/share/man/$page"
  [ -f "$file" ] || tw_fail "no manual page $page"
  warnings=$(groff -man -ww -z "$file" 2>&1) || tw_fail "groff failed on $page: $warnings"
  [ -z "$warnings" ] || tw_fail "groff warns on $page: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 30 man --warnings -l "$file" 2>"$work/man-err") ||
    tw_fail "man -l failed on $page: $(cat "$work/man-err")"
  [ ! -s "$work/man-err" ] || tw_fail "man warns on $page: $(cat "$work/man-err")"
  grep -q '^NAME' <<<"$text" || tw_fail "$page renders without its NAME section"
done

# The package, made by cpack from the build tree into a folder of the test's own.
timeout 120 cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; tw_fail "cpack failed"; }
debs=("$work"/pkg/tomewise_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || tw_fail "cpack made no single tomewise_*.deb: $(ls "$work/pkg")"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tomewise ] || tw_fail "the package is named $(field Package)"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/tomewise ./usr/bin/medley ./usr/bin/viewsnap ./usr/share/tomewise/tmwinfo.exe \
  ./usr/share/man/man1/tomewise.1 ./usr/share/man/man1/medley.1 ./usr/share/man/man1/viewsnap.1 \
  ./usr/share/man/man5/tomewise-book.5; do
  grep -qx -- "$file" <<<"$contents" || tw_fail "the package lacks $file"
done
# Depends: the packages of the linked libraries (dpkg-shlibdeps), medley's SDL among them;
# CUPS, opened at run time, is only recommended.
depends=$(field Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for package in libc6 libtinfo6 libstdc++6 libsdl2-2.0-0; do
  grep -qxF "$package" <<<"$depends_names" || tw_fail "Depends lacks $package: $depends"
done
grep -q cups <<<"$depends" && tw_fail "Depends names CUPS, which is opened at run time: $depends"
grep -Eq '^libcups2' <<<"$(field Recommends)" || tw_fail "Recommends is not libcups2: $(field Recommends)"

# apt takes the file as a package to install, its dependencies met (a simulation: nothing
# changes on this machine).
if command -v apt-get >/dev/null; then
  timeout 60 apt-get install -s -o Debug::NoLocking=1 --no-install-recommends "$deb" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; tw_fail "apt-get refused the package"; }
  grep -q '^Inst tomewise ' "$work/apt.log" || { cat "$work/apt.log" >&2; tw_fail "apt-get would not install tomewise"; }
fi

# dpkg installs it into a throwaway root. Its package database starts as a copy of this
# system's status, so the dependencies are checked against what is installed here, and the
# installed programs run on this system's libraries.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
timeout 60 dpkg --root="$root" --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; tw_fail "dpkg did not install the package"; }
[ "$(dpkg-query --root="$root" -W -f='${Status}' tomewise)" = "install ok installed" ] ||
  tw_fail "dpkg does not list tomewise as installed"
kit="$root/usr/bin/tomewise"
cmp "$bin/tomewise" "$kit" || tw_fail "the packaged kit differs from the built one"

# The installed kit's version is the package's.
version=$(env -u TERM timeout 10 "$kit" --version </dev/null)
[ "$version" = "tomewise $(field Version)" ] || tw_fail "tomewise --version said: $version (package $(field Version))"

# The installed kit builds the sample book from the shell: the bytes the build tree's kit makes.
mkdir "$work/installed" "$work/built"
cp -r "$src/examples/." "$work/installed/"
cp -r "$src/examples/." "$work/built/"
(cd "$work/installed" && env -u TERM timeout 60 "$kit" build lighthouse.EBL </dev/null >"$work/out" 2>"$work/err") ||
  { cat "$work/err" >&2; tw_fail "the installed kit's build failed"; }
[ ! -s "$work/err" ] || tw_fail "the installed kit's build wrote: $(cat "$work/err")"
(cd "$work/built" && env -u TERM timeout 60 "$bin/tomewise" build lighthouse.EBL </dev/null >/dev/null 2>&1) ||
  tw_fail "the build tree's kit did not build the sample book"
cmp "$work/installed/LIGHTHOUSE.EXE" "$work/built/LIGHTHOUSE.EXE" ||
  tw_fail "the installed kit made another book than the build tree's"

# That book runs to its menu, the installed programs first on PATH.
tw_start "cd $work/installed && PATH=$root/usr/bin:\$PATH ./LIGHTHOUSE.EXE; echo EXIT=\$?"
tw_wait_for "The Lighthouse Keeper's Almanac"
tw_wait_for_re "► *Lamp Room" || tw_fail "the book's menu did not come up"
tw_keys Escape
tw_wait_for "EXIT=0"

# The installed kit has no information book beside it: "Information " opens the one in
# share/tomewise.
tw_kit_to_menu "cd $work && $kit; echo EXIT=\$?"
tw_keys i
tw_wait_for "About Tomewise" || tw_fail "Information did not open the installed information book"
tw_keys Escape
tw_wait_for "Main Menu"
tw_keys q
tw_wait_for "EXIT=0"
