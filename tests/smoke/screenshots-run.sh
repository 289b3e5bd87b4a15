#!/usr/bin/env bash
# The inside of screenshots.sh, run under Xvfb in the register's folder:
# opens each window by the keys a clerk would press and takes the screen.
set -euo pipefail
exe=$1
out=$2
"$exe" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  xdotool search --name "^KORVAT - " >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1.5
main=$(xdotool search --name "^KORVAT - " | head -1)
xdotool windowfocus --sync "$main"
# The whole screen, and the window that has the focus on its own.
shot() {
  sleep 1.2
  import -window root "$out/$1.png"
  import -window "$(xdotool getwindowfocus -f)" "$out/$1-jendela.png" 2>/dev/null || true
}
# Without a window manager a closed dialog leaves no window active, and Qt
# runs shortcuts in the active window only: the main window is focused again.
focus() { xdotool windowfocus --sync "$main"; sleep 0.3; }
keys() { xdotool key --clearmodifiers --delay 80 "$@"; }
menu() { # <menu letter> <item, counting enabled items from 1 (items added in code count too)>
  focus
  # Alt held on its own first: Xvfb's fast alt+letter reaches Qt as the letter.
  xdotool keydown Alt_L; sleep 0.2; xdotool key "$1"; sleep 0.2; xdotool keyup Alt_L
  sleep 0.3
  for _ in $(seq 2 "$2"); do keys Down; done
  keys Return
}
shot utama
keys Insert; shot tambah-aset; keys Escape; sleep 0.5
focus; keys F2; shot edit-aset; keys Escape; sleep 0.5
menu f 11; shot data-fiskal; keys Escape; sleep 0.5
menu f 18; shot identitas; keys Escape; sleep 0.5
menu c 1; sleep 1; shot pratinjau-daftar; keys Escape; sleep 0.5
menu c 2; sleep 1; shot pratinjau-depresiasi; keys Escape; sleep 0.5
menu c 6; shot cetak-barcode; keys Escape; sleep 0.5
menu f 21; shot cadangkan; keys Escape; sleep 0.5
focus; xdotool keydown Alt_L; sleep 0.2; xdotool key f; sleep 0.2; xdotool keyup Alt_L; shot menu-file; keys Escape Escape; sleep 0.3
focus; xdotool keydown Alt_L; sleep 0.2; xdotool key b; sleep 0.2; xdotool keyup Alt_L; shot menu-bantuan; keys Escape Escape; sleep 0.3
keys ctrl+q
wait $pid || true
