#!/usr/bin/env bash
# The Windows installer in a fresh Wine prefix, for each install mode (all
# users, as Wine's user is an administrator, and /CurrentUser): a silent
# install with its Start-menu entry and "Apps & features" entry; the installed
# korvat.exe started from another folder under Xvfb with Windows' own platform
# plugin, its main window closed as the close button would, the register made
# in Documents\KORVAT (Wine's Documents is HOME); a silent uninstall that
# removes the program and leaves the register. Then the portable zip, unpacked
# elsewhere, opens a register in a folder given as its argument.
#   installer.sh <KORVAT-<version>-win64-setup.exe> [<...-portable.zip>]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=$(readlink -f "$1")
zip=${2:+$(readlink -f "$2")}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
version=$(basename "$setup" | sed -n 's/^KORVAT-\(.*\)-win64-setup\.exe$/\1/p')
work=$(mktemp -d)
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=id_ID.UTF-8 LC_ALL=id_ID.UTF-8
unset QT_QPA_PLATFORM QT_PLUGIN_PATH WINEPATH
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$HOME"
fail() { echo "installer: $*" >&2; exit 1; }

"$wine" wineboot -i >/dev/null 2>&1 || true
"$wineserver" -w
register=$HOME/KORVAT

for mode in AllUsers CurrentUser; do
  if [ $mode = AllUsers ]; then
    dir=$WINEPREFIX/drive_c/Program\ Files/KORVAT
    hive=HKLM
    menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
    args=(/S)
  else
    dir=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)/Programs/KORVAT
    hive=HKCU
    menu=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)/Microsoft/Windows/Start\ Menu/Programs
    args=(/S /CurrentUser)
  fi
  "$wine" "$setup" "${args[@]}" || fail "$mode: the installer ended with code $?"
  "$wineserver" -w
  [ -f "$dir/korvat.exe" ] || fail "$mode: no korvat.exe in $dir"
  [ -f "$dir/platforms/qwindows.dll" ] || fail "$mode: no Windows platform plugin in $dir"
  [ -f "$menu/KORVAT.lnk" ] || fail "$mode: no Start-menu entry KORVAT in $menu"
  key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KORVAT"
  entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
  grep -q "DisplayVersion.*$version" <<<"$entry" || fail "$mode: no DisplayVersion $version in $key: $entry"
  grep -q "Publisher.*Pengembang KORVAT" <<<"$entry" || fail "$mode: no Publisher in $key"

  # Started with no argument from another folder, as the Start menu does.
  (cd / && SMOKE_RUNNER=$wine SMOKE_TIMEOUT=120 python3 "$here/../smoke/close_window.py" \
    "$dir/korvat.exe" "$register/dataast.sdb") || fail "$mode: korvat.exe did not run as it should"
  for t in rptaset.lrf rptdep.lrf rptfiskal.lrf rptkir.lrf rptopname.lrf; do
    [ -f "$register/$t" ] || fail "$mode: template $t not copied into the register folder"
  done
  # Something of the clerk's beside the program survives too.
  echo catatan > "$dir/catatan.txt"

  "$wine" "$dir/uninstall.exe" /S || fail "$mode: the uninstaller ended with code $?"
  "$wineserver" -w
  # The uninstaller runs from a copy of itself; give it a moment to finish.
  for _ in $(seq 50); do [ -f "$dir/korvat.exe" ] || break; sleep 0.2; done
  [ ! -f "$dir/korvat.exe" ] || fail "$mode: korvat.exe still there after uninstalling"
  [ ! -f "$dir/Qt6Core.dll" ] || fail "$mode: Qt6Core.dll still there after uninstalling"
  [ -f "$dir/catatan.txt" ] || fail "$mode: the uninstaller removed a file it did not install"
  [ ! -f "$menu/KORVAT.lnk" ] || fail "$mode: the Start-menu entry is still there"
  if "$wine" reg query "$key" >/dev/null 2>&1; then fail "$mode: $key is still there"; fi
  [ -f "$register/dataast.sdb" ] || fail "$mode: the uninstaller removed the register"
  echo "installer: $mode: installed, started, register made, uninstalled, register kept"
done

if [ -n "$zip" ]; then
  unzip -q "$zip" -d "$work/portable"
  other=$work/register\ lain
  (cd / && SMOKE_RUNNER=$wine SMOKE_ARGUMENT="Z:${other//\//\\}" SMOKE_TIMEOUT=120 python3 \
    "$here/../smoke/close_window.py" "$work/portable/KORVAT/korvat.exe" "$other/dataast.sdb") ||
    fail "portable: korvat.exe <folder> did not run as it should"
  [ -f "$other/rptaset.lrf" ] || fail "portable: the templates were not copied into $other"
  echo "installer: portable zip: started from its folder, register made in the folder given"
fi
