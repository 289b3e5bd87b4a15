#!/usr/bin/env bash
# Builds KORVAT and runs every test. The label tests print through a real
# CUPS spooler: cupsd is started here when it is not running (needs root).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
running() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
if ! running && [ "$(id -u)" = 0 ]; then
  mkdir -p /run/cups
  /usr/sbin/cupsd
  for _ in $(seq 50); do running && break; sleep 0.2; done
fi
running || echo "cupsd is not running: the spooler tests will be skipped"
cd build
ctest --output-on-failure -j2
