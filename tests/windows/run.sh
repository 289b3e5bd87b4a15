#!/usr/bin/env bash
# The Windows part of CI, after the Linux build and its tests: the cross build
# with its tests, those tests under Wine, the label run through Wine's spooler
# compared byte for byte with the Linux build's (the Linux build's test
# wine_label), and the installer in a fresh Wine prefix. Each stage is timed.
# Without Qt for Windows the part is skipped, saying what is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
archive=../shared/windows/qt6.4.2-mingw64.tar.xz
if [ -z "${KORVAT_QT_MINGW:-}" ] && [ ! -f "$archive" ] && [ "${KORVAT_BUILD_QT:-0}" != 1 ]; then
  cat <<MSG
SKIPPED: the Windows build and its tests under Wine.
Qt 6.4.2 for Windows (mingw-w64) is missing: put qt6.4.2-mingw64.tar.xz in
../shared/windows/ beside the checkout, or set KORVAT_QT_MINGW to such an
archive or its unpacked folder; or set KORVAT_BUILD_QT=1 to build it from
Debian's qt6-base source first (about an hour on two cores, cached).
MSG
  exit 0
fi

times=()
timed() { # <name> <command...>
  local name=$1 start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-34s %4d s' "$name" $((SECONDS - start)))")
}
report() {
  echo "Windows part, seconds per stage:"
  printf '  %s\n' "${times[@]}"
}
trap report EXIT

timed "build-windows.sh --tests" scripts/build-windows.sh --tests
timed "tests under Wine (ctest)" ctest --test-dir build-windows/korvat -j2 --output-on-failure
# Run here, not skipped: the Windows build it needs is there now.
label() {
  local out
  out=$(ctest --test-dir build -R '^wine_label$' --output-on-failure 2>&1) || { echo "$out"; return 1; }
  echo "$out"
  if grep -q 'Skipped\|No tests were found' <<<"$out"; then
    echo "wine_label was skipped although the Windows build is there" >&2
    return 1
  fi
}
timed "label through Wine's spooler" label
setup=$(ls dist/KORVAT-*-win64-setup.exe | head -n1)
timed "installer and zip under Wine" tests/windows/installer.sh "$setup" "${setup%-setup.exe}-portable.zip"
