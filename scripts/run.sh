#!/usr/bin/env bash
# Builds KORVAT and starts it in work/, the folder that holds dataast.sdb and
# the report templates. The database is created there on first start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p work
for tpl in rptaset.lrf rptdep.lrf rptfiskal.lrf rptkir.lrf rptopname.lrf; do
  # A template the user has changed in work/ is kept.
  [ -f "work/$tpl" ] || cp "templates/$tpl" "work/$tpl"
done
cd work
exec ../build/src/app/korvat
