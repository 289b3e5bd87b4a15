#!/usr/bin/env bash
# Screenshots of the real program's windows under Xvfb at 1366x768, once at
# scale 1 and once at QT_SCALE_FACTOR=1.5, on a register of office assets:
# for a look at every window before it is called done, and for the
# pictures of the manual (docs/bantuan/gambar, taken at scale 1).
#   screenshots.sh <korvat> <output folder> [manual's picture folder]
# Writes <output>/100/*.png and <output>/150/*.png (the screen, and
# *-jendela.png the window alone); with a third argument the manual's
# pictures are copied there from the windows alone at scale 1.
set -euo pipefail
exe=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
for scale in 1 1.5; do
  tag=$([ "$scale" = 1 ] && echo 100 || echo 150)
  work=$(mktemp -d)
  mkdir -p "$out/$tag"
  python3 "$here/contoh_register.py" "$work/dataast.sdb"
  cp "$here"/../../templates/*.lrf "$work/"
  (cd "$work" && XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    LANG=id_ID.UTF-8 LC_ALL=id_ID.UTF-8 \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$here/screenshots-run.sh" "$exe" "$out/$tag")
  rm -rf "$work"
done
if [ $# -ge 3 ]; then
  mkdir -p "$3"
  for name in utama tambah-aset data-fiskal identitas pratinjau-daftar cetak-barcode; do
    cp "$out/100/$name-jendela.png" "$3/$name.png"
  done
fi
