#!/usr/bin/env bash
# Installs what KORVAT needs to build, run and test on Debian 12. Run as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libvulkan-dev \
  libsqlitecpp-dev libsqlite3-dev \
  libxlsxwriter-dev libcsv-dev python3-openpyxl sqlite3 \
  libcups2-dev cups cups-client cups-bsd \
  xvfb xauth libx11-6 python3 locales fonts-dejavu-core
# The tests pin Indonesian number and date formats.
if ! locale -a 2>/dev/null | grep -qi '^id_ID.utf8$'; then
  sed -i 's/^# *id_ID.UTF-8 UTF-8/id_ID.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^id_ID.UTF-8 UTF-8' /etc/locale.gen || echo 'id_ID.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
