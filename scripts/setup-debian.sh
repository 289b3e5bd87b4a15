#!/usr/bin/env bash
# Installs what KORVAT needs to build, run and test on Debian 12. Needs root:
# started by another user it runs itself again through sudo.
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup-debian.sh: run it as root (sudo is not installed)" >&2
    exit 1
  fi
  exec sudo -- "$(readlink -f "$0")" "$@"
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev libvulkan-dev \
  qt6-l10n-tools qt6-tools-dev \
  libsqlitecpp-dev libsqlite3-dev \
  libxlsxwriter-dev libcsv-dev python3-openpyxl sqlite3 \
  libcups2-dev cups cups-client cups-bsd \
  libpq-dev postgresql \
  libzint-dev zbar-tools poppler-utils \
  xvfb xauth libx11-6 python3 locales fonts-dejavu-core
# The package and its checks; the Windows spooler code, cross-compiled with
# mingw-w64 and run under Wine by the tests.
apt-get install -y --no-install-recommends \
  file dpkg-dev desktop-file-utils appstream mingw-w64 wine64
# The Windows build (scripts/build-windows.sh): Debian's library sources are
# fetched with apt-get source and built with mingw-w64 and Ninja (SQLite's
# amalgamation needs tclsh), icons drawn as PNGs, zlib for Windows, the NSIS
# installer and the portable zip; Wine, Xvfb and CUPS test it.
apt-get install -y --no-install-recommends \
  ninja-build tcl librsvg2-bin libz-mingw-w64-dev nsis zip unzip xz-utils ca-certificates
# tests/smoke/screenshots.sh: keys into the real program, pictures of the screen.
apt-get install -y --no-install-recommends xdotool imagemagick
# The tests pin Indonesian number and date formats.
if ! locale -a 2>/dev/null | grep -qi '^id_ID.utf8$'; then
  sed -i 's/^# *id_ID.UTF-8 UTF-8/id_ID.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^id_ID.UTF-8 UTF-8' /etc/locale.gen || echo 'id_ID.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
