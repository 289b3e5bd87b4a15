#!/usr/bin/env bash
# The newcomer's path on a Debian machine: build the package, install it with
# apt, start KORVAT the way its menu entry does with a fresh HOME (under
# Xvfb), see the main window, close it, and find the register it made. The
# package is removed again at the end. Needs root: it changes the system.
#   deb_install.sh <build folder>
set -euo pipefail
started=$(date +%s)
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "deb_install: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (apt-get install)"

apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=120 "$@"; }
home=$(mktemp -d)
cleanup() {
  if dpkg-query -W -f='${Status}' korvat 2>/dev/null | grep -q 'ok installed'; then
    apt_get purge korvat >/dev/null
  fi
  rm -rf "$home"
}
trap cleanup EXIT

cd "$build"
rm -f korvat_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; fail "cpack failed"; }
deb=$(echo korvat_*.deb)
[ -f "$deb" ] || fail "cpack made no korvat_*.deb"
echo "deb_install: $deb, Depends: $(dpkg-deb -f "$deb" Depends)"
apt_get install "./$deb"

id=id.korvat.Korvat
desktop=/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no menu entry $desktop"
[ -f /usr/share/icons/hicolor/scalable/apps/$id.svg ] || fail "no icon"
command=$(sed -n 's/^Exec=//p' "$desktop")
[ "$command" = korvat ] || fail "the menu entry runs '$command'"

# What a desktop session gives a program started from its menu; nothing of
# the caller's environment.
register=$home/.local/share/korvat
(cd / && env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
  LANG=id_ID.UTF-8 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  python3 "$here/../smoke/close_window.py" "$command" "$register/dataast.sdb")

for template in /usr/share/korvat/templates/*.lrf; do
  cmp -s "$template" "$register/$(basename "$template")" ||
    fail "template $(basename "$template") missing from the register"
done

apt_get purge korvat >/dev/null
! command -v korvat >/dev/null || fail "korvat still on the PATH after removal"
[ ! -e "$desktop" ] || fail "menu entry left after removal"
[ -f "$register/dataast.sdb" ] || fail "the removal took the user's register"
echo "deb_install: installed, started, closed and removed in $(($(date +%s) - started)) s"
