#!/usr/bin/env bash
# Builds KORVAT and runs every test. The label tests print through a real
# CUPS spooler: cupsd is started here when it is not running (needs root).
# The server tests need a PostgreSQL server: without KORVAT_TEST_PG a
# throw-away cluster is started here as root (tests/pg/cluster.sh) and
# stopped at the end.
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
if [ -z "${KORVAT_TEST_PG:-}" ] && [ "$(id -u)" = 0 ] && [ -x tests/pg/cluster.sh ]; then
  if cluster=$(tests/pg/cluster.sh start); then
    eval "export $(echo "$cluster" | tr '\n' ' ')"
    root=$(pwd)
    trap '"$root/tests/pg/cluster.sh" stop "$KORVAT_TEST_PG_DIR"' EXIT
  fi
fi
[ -n "${KORVAT_TEST_PG:-}" ] || echo "no PostgreSQL server: the server tests will be skipped"
cd build
ctest --output-on-failure -j2
