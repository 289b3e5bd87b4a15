#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout a desktop
# expects; then runs desktop-file-validate and appstreamcli on the installed
# files. Exit code 77 (skipped) when those validators are not installed.
#   install_layout.sh <build folder> <source folder>
set -euo pipefail
build=$1
src=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root/usr"

id=id.korvat.Korvat
fail() { echo "install_layout: $*" >&2; exit 1; }
need() { [ -f "$1" ] || fail "missing $1"; }

[ -x bin/korvat ] || fail "no launcher bin/korvat"
program=$(find . -path ./bin -prune -o -type f -name korvat -print)
[ -n "$program" ] && [ -x "$program" ] || fail "no program beside the launcher"
file -L "$program" | grep -q ELF || fail "$program is not a program"
for tpl in "$src"/templates/*.lrf; do
  cmp -s "$tpl" "share/korvat/templates/$(basename "$tpl")" || fail "template $(basename "$tpl") not installed"
done
need share/applications/$id.desktop
need share/metainfo/$id.metainfo.xml
need share/icons/hicolor/scalable/apps/$id.svg
for size in 48 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$id.png
  need "$png"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size px"
done
grep -qx "Icon=$id" share/applications/$id.desktop || fail "desktop entry names another icon"
grep -qx "Exec=korvat" share/applications/$id.desktop || fail "desktop entry starts another program"

missing=
for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "layout ok; not installed:$missing (desktop-file-utils, appstream); skipped"
  exit 77
fi
desktop-file-validate share/applications/$id.desktop
appstreamcli validate --no-net share/metainfo/$id.metainfo.xml
echo "layout ok, desktop entry and metainfo valid"
