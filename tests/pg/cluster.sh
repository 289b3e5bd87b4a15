#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, on a free port of the
# loopback, owned by the postgres user (the server refuses to run as root).
#
#   tests/pg/cluster.sh start    prints KORVAT_TEST_PG=<uri> and KORVAT_TEST_PG_DIR=<folder>
#   tests/pg/cluster.sh stop <folder>
#   tests/pg/cluster.sh restart <folder>
#
# The superuser postgres connects without a password over the loopback;
# every other role needs its password (scram-sha-256).
set -euo pipefail
# The postgres user may not enter the caller's folder.
cd /
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "cluster.sh: PostgreSQL is not installed (apt-get install postgresql)" >&2
  exit 1
fi
as_postgres() {
  if [ "$(id -un)" = postgres ]; then "$@"; else runuser -u postgres -- "$@"; fi
}
case ${1:-} in
start)
  dir=$(mktemp -d /tmp/korvat-pg.XXXXXX)
  chown postgres: "$dir"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_postgres "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1
  # The superuser alone, over the loopback, without a password.
  sed -i '/^# TYPE/a host all postgres 127.0.0.1/32 trust' "$dir/data/pg_hba.conf"
  as_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  echo "$port" >"$dir/port"
  echo "KORVAT_TEST_PG=postgresql://postgres@127.0.0.1:$port/postgres"
  echo "KORVAT_TEST_PG_DIR=$dir"
  ;;
stop)
  dir=${2:?folder}
  as_postgres "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf -- "$dir"
  ;;
restart)
  dir=${2:?folder}
  port=$(cat "$dir/port")
  as_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -m fast \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" restart >/dev/null
  ;;
*)
  echo "usage: cluster.sh start | stop <folder> | restart <folder>" >&2
  exit 2
  ;;
esac
