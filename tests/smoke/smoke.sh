#!/usr/bin/env bash
# Starts the real program under Xvfb in an empty folder, waits for its main
# window, closes it from the window manager's side and checks a clean exit.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=xcb
# Per-user settings of this run only.
export XDG_CONFIG_HOME="$work/config"
exec xvfb-run -a -s "-screen 0 1280x800x24" python3 "$here/close_window.py" "$exe"
