#!/usr/bin/env bash
# Cross-compiles the Windows spooler unit with warnings as errors for 32-bit
# Windows (the program's target) and 64-bit Windows, and links the test
# printing program for both. Exit code 77 (skipped) when mingw-w64 is missing.
#   cross_compile.sh <source root> <output folder>
set -euo pipefail
src=$1
out=$2
arches="i686 x86_64"
missing=
for arch in $arches; do
  command -v "$arch-w64-mingw32-g++" >/dev/null || missing="$missing $arch-w64-mingw32-g++"
done
if [ -n "$missing" ]; then
  echo "mingw-w64 is not installed (missing:$missing); skipped"
  exit 77
fi
flags=(-std=c++17 -Wall -Wextra -Wpedantic -Werror -O2)
cache=$(command -v ccache || true)
for arch in $arches; do
  cxx="$cache $arch-w64-mingw32-g++"
  mkdir -p "$out/$arch"
  $cxx "${flags[@]}" -c "$src/src/rawprint/winspooljob.cpp" -o "$out/$arch/winspooljob.o"
  $cxx "${flags[@]}" -municode -I"$src/src/rawprint" -c "$src/tests/winspool/winspool_print.cpp" \
    -o "$out/$arch/winspool_print.o"
  # Static run-time libraries: Wine finds no mingw DLLs on its path.
  $cxx -municode -static "$out/$arch/winspool_print.o" "$out/$arch/winspooljob.o" -lwinspool \
    -o "$out/$arch/winspool_print.exe"
  echo "$arch: $out/$arch/winspool_print.exe"
done
