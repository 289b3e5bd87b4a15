#!/usr/bin/env bash
# Cross-builds KORVAT for 64-bit Windows on Debian 12 with mingw-w64 and
# packs it: dist/KORVAT-<version>-win64-setup.exe (NSIS) and
# dist/KORVAT-<version>-win64-portable.zip.
#
#   scripts/build-windows.sh [--tests] [--no-package]
#
#   --tests       also builds the tests that run under Wine (ctest in
#                 build-windows/korvat, see tests/windows/)
#   --no-package  builds and stages the program, writes no installer or zip
#
# Qt 6.4.2 for x86_64-w64-mingw32, the version of the host tools (moc, rcc,
# uic, lrelease) Debian 12 ships, is taken from, in this order:
#   KORVAT_QT_MINGW   a Qt tree or an archive of one (qt6.4.2-mingw64.tar.xz)
#   ../shared/windows/qt6.4.2-mingw64.tar.xz beside the checkout
#   a build of Debian's qt6-base source made by this script (about an hour
#   on two cores), kept in the cache for the next run.
# The libraries (SQLite with SQLiteCpp, zint, libxlsxwriter, libcsv)
# are built from Debian's source packages, fetched through a source list of
# the script's own (the machine's apt setup is left alone); zlib is Debian's
# libz-mingw-w64-dev. Everything is cached in KORVAT_WINDOWS_CACHE
# (default build-windows/deps) and built once.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tests=OFF
package=1
for arg in "$@"; do
  case $arg in
  --tests) tests=ON ;;
  --no-package) package=0 ;;
  *) echo "Pemakaian: $0 [--tests] [--no-package]" >&2; exit 2 ;;
  esac
done

qt_version=6.4.2
qt_source_version=6.4.2+dfsg-10
triplet=x86_64-w64-mingw32
out=$root/build-windows
cache=${KORVAT_WINDOWS_CACHE:-$out/deps}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
toolchain=$root/cmake/mingw64.cmake
jobs=${KORVAT_JOBS:-2}

say() { echo "build-windows: $*" >&2; }
die() { say "$*"; exit 1; }
stage_start=$(date +%s)
stage() {
  local now
  now=$(date +%s)
  say "$* (after $((now - stage_start)) s)"
}

# --- what the build machine needs -----------------------------------------
missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$1 ($2)"); }
need $triplet-g++-posix mingw-w64
need $triplet-windres binutils-mingw-w64-x86-64
need cmake cmake
need ninja ninja-build
need tclsh tcl
need rsvg-convert librsvg2-bin
need dpkg-source dpkg-dev
need /usr/lib/qt6/libexec/moc qt6-base-dev-tools
need /usr/lib/qt6/bin/lrelease qt6-l10n-tools
if [ $package = 1 ]; then
  need makensis nsis
  need zip zip
fi
[ -f /usr/$triplet/lib/libz.a ] || missing+=("zlib for Windows (libz-mingw-w64-dev)")
if [ ${#missing[@]} -gt 0 ]; then
  say "missing on this machine: ${missing[*]}"
  die "install them with scripts/setup-debian.sh"
fi

# --- Debian's source packages through our own source list -----------------
apt_dir=$cache/apt
aptopts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
         -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
         -o APT::Sandbox::User=root)
apt_ready=0
apt_prepare() {
  [ $apt_ready = 1 ] && return
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat > "$apt_dir/sources/bookworm-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get "${aptopts[@]}" -qq update || die "the source list of Debian 12 cannot be read (network?)"
  apt_ready=1
}
# source <package>: unpacks Debian's source (its patches applied unless
# SKIP_PATCHES=1) into $cache/src/<package>, prints that folder.
source_of() {
  local pkg=$1 dir=$cache/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    apt_prepare
    rm -rf "$dir" "$cache/dl/$pkg"
    mkdir -p "$cache/dl/$pkg"
    (cd "$cache/dl/$pkg" && apt-get "${aptopts[@]}" -qq source --download-only "$pkg" >&2) ||
      die "Debian's source of $pkg cannot be fetched"
    local extra=()
    [ "${SKIP_PATCHES:-0}" = 1 ] && extra=(--skip-patches)
    # apt has checked the files against Debian's signed index already.
    mkdir -p "$cache/src"
    dpkg-source -q "${extra[@]}" -x "$cache/dl/$pkg"/*.dsc "$dir" >"$cache/dl/$pkg.log" 2>&1 ||
      die "Debian's source of $pkg cannot be unpacked (see $cache/dl/$pkg.log)"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}
version_of() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }

# --- Qt --------------------------------------------------------------------
qt_check() { # <tree>: is it Qt $qt_version for 64-bit Windows?
  local tree=$1
  local cfg=$tree/lib/cmake/Qt6Core/Qt6CoreConfigVersionImpl.cmake
  [ -f "$cfg" ] || cfg=$tree/lib/cmake/Qt6Core/Qt6CoreConfigVersion.cmake
  [ -f "$cfg" ] && grep -q "PACKAGE_VERSION \"$qt_version\"" "$cfg" || {
    say "$tree is not Qt $qt_version (no lib/cmake/Qt6Core of that version)"; return 1; }
  [ -f "$tree/bin/Qt6Core.dll" ] && $triplet-objdump -f "$tree/bin/Qt6Core.dll" | grep -q 'file format pei-x86-64' || {
    say "$tree is not built for $triplet (bin/Qt6Core.dll)"; return 1; }
  local m
  for m in Widgets PrintSupport Test; do
    [ -f "$tree/bin/Qt6$m.dll" ] || { say "$tree lacks Qt6$m.dll"; return 1; }
  done
}
qt_unpack() { # <archive>: unpacks into the cache once per archive
  local archive=$1 sum
  sum=$(sha256sum "$archive" | cut -c1-16)
  if [ ! -f "$cache/qt-$sum/.unpacked" ]; then
    say "unpacking $(basename "$archive")"
    rm -rf "$cache/qt-$sum" && mkdir -p "$cache/qt-$sum"
    tar -xJf "$archive" -C "$cache/qt-$sum"
    touch "$cache/qt-$sum/.unpacked"
  fi
  local tree
  tree=$(find "$cache/qt-$sum" -mindepth 1 -maxdepth 1 -type d | head -n1)
  echo "$tree"
}
qt_build() { # Debian's qt6-base for mingw-w64 into $cache/qt-debian
  local work=$cache/qt-build dest=$cache/qt-debian/qt$qt_version-mingw64
  [ -f "$dest/.built" ] && { echo "$dest"; return; }
  say "no Qt for Windows given: building Debian's qt6-base $qt_source_version for $triplet (about an hour on two cores)"
  say "(set KORVAT_QT_MINGW to a ready qt6.4.2-mingw64 tree or archive to skip this)"
  apt_prepare
  mkdir -p "$work/dl"
  (cd "$work/dl" && apt-get "${aptopts[@]}" -qq source --download-only "qt6-base=$qt_source_version" >&2) ||
    die "Debian's source of qt6-base $qt_source_version cannot be fetched"
  rm -rf "$work/src" "$work/deb" "$work/build"
  tar -xJf "$work/dl/qt6-base_6.4.2+dfsg.orig.tar.xz" -C "$work"
  mv "$work/qtbase-everywhere-src-6.4.2" "$work/src"
  mkdir -p "$work/deb" && tar -xJf "$work/dl/qt6-base_$qt_source_version.debian.tar.xz" -C "$work/deb"
  # Debian's security fixes.
  local p
  for p in cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch; do
    patch -d "$work/src" -p1 -s < "$work/deb/debian/patches/$p"
  done
  # Debian's source leaves out the Wintab header: the Windows platform
  # plugin is built without Wintab tablets (Windows' own pen input stays).
  local w=$work/src/src/plugins/platforms/windows
  sed -i 's/QT_CONFIG(tabletevent)/0 \/* no Wintab header in this source *\//' "$w/qwindowscontext.cpp"
  sed -i '10s/QT_CONFIG(tabletevent)/0 \/* no Wintab *\//' "$w/qwindowspointerhandler.cpp"
  for p in windows direct2d; do
    sed -i 's/CONDITION QT_FEATURE_tabletevent/CONDITION FALSE AND QT_FEATURE_tabletevent/' "$w/../$p/CMakeLists.txt"
  done
  # Without OpenGL the plugin must not ask the dynamic-GL loader.
  sed -i '2296s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$w/qwindowswindow.cpp"
  grep -q 'QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)' "$w/qwindowswindow.cpp" ||
    die "qt6-base's Windows plugin source is not the expected one"
  rm -rf "$dest"
  cmake -G Ninja -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$dest" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF >&2
  cmake --build "$work/build" --parallel "$jobs" >&2
  cmake --install "$work/build" >&2
  rm -rf "$dest/doc" "$work/build" "$work/src"
  touch "$dest/.built"
  echo "$dest"
}

shared_archive=$root/../shared/windows/qt$qt_version-mingw64.tar.xz
if [ -n "${KORVAT_QT_MINGW:-}" ]; then
  if [ -d "$KORVAT_QT_MINGW" ]; then
    qt=$(cd "$KORVAT_QT_MINGW" && pwd)
  elif [ -f "$KORVAT_QT_MINGW" ]; then
    qt=$(qt_unpack "$(readlink -f "$KORVAT_QT_MINGW")")
  else
    die "KORVAT_QT_MINGW=$KORVAT_QT_MINGW is neither a folder nor an archive"
  fi
elif [ -f "$shared_archive" ]; then
  qt=$(qt_unpack "$shared_archive")
else
  qt=$(qt_build)
fi
qt_check "$qt" || die "the Qt for Windows in $qt cannot be used: Qt $qt_version for $triplet is needed"
stage "Qt $qt_version for Windows: $qt"

# --- the libraries ---------------------------------------------------------
mkdir -p "$prefix/lib" "$prefix/include"
cross_cmake() { # <source> <build> [options]: configure, build, install into $prefix
  local src=$1 bld=$2; shift 2
  cmake -G Ninja -S "$src" -B "$bld" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="/usr/$triplet;$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$bld" --parallel "$jobs" >/dev/null
  cmake --install "$bld" >/dev/null
}
built() { [ -f "$prefix/.built-$1" ]; }
mark() { touch "$prefix/.built-$1"; }

# SQLite: Debian's source with Debian's fixes, as one amalgamated file, built
# inside SQLiteCpp with the options Debian's libsqlite3 has.
if ! built sqlitecpp; then
  sqlite=$(SKIP_PATCHES=1 source_of sqlite3)
  if [ ! -f "$sqlite/.patched" ]; then
    # The fixes, not Debian's packaging changes (shared library, lemon, Hurd).
    for p in $(grep -v '^#' "$sqlite/debian/patches/series"); do
      case $p in 0*|31-*|41-*|42-*) patch -d "$sqlite" -p1 -s < "$sqlite/debian/patches/$p" ;; esac
    done
    touch "$sqlite/.patched"
  fi
  if [ ! -f "$cache/build/sqlite3/sqlite3.c" ]; then
    mkdir -p "$cache/build/sqlite3"
    (cd "$cache/build/sqlite3" && "$sqlite/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  fi
  sqlitecpp=$(source_of sqlitecpp)
  cp "$cache/build/sqlite3/sqlite3.c" "$cache/build/sqlite3/sqlite3.h" "$sqlitecpp/sqlite3/"
  sqlite_flags="-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_DBSTAT_VTAB"
  sqlite_flags+=" -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE"
  sqlite_flags+=" -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_MATH_FUNCTIONS"
  cross_cmake "$sqlitecpp" "$cache/build/sqlitecpp" -DCMAKE_C_FLAGS="$sqlite_flags" \
    -DSQLITECPP_INTERNAL_SQLITE=ON -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF \
    -DSQLITECPP_BUILD_TESTS=OFF -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITECPP_USE_STACK_PROTECTION=OFF
  echo "$(version_of "$sqlite") $(version_of "$sqlitecpp")" > "$prefix/.built-sqlitecpp"
fi
stage "SQLite and SQLiteCpp: $(cat "$prefix/.built-sqlitecpp")"

if ! built zint; then
  src=$(source_of zint)
  cross_cmake "$src" "$cache/build/zint" -DZINT_STATIC=ON -DZINT_SHARED=OFF -DZINT_USE_QT=OFF \
    -DZINT_USE_PNG=OFF -DZINT_FRONTEND=OFF
  # Only the static library is ours to link.
  rm -f "$prefix"/lib/libzint.dll.a "$prefix"/bin/libzint*.dll
  [ -f "$prefix/lib/libzint-static.a" ] && cp "$prefix/lib/libzint-static.a" "$prefix/lib/libzint.a"
  version_of "$src" > "$prefix/.built-zint"
fi
stage "zint: $(cat "$prefix/.built-zint")"

if ! built libxlsxwriter; then
  src=$(source_of libxlsxwriter)
  cross_cmake "$src" "$cache/build/libxlsxwriter" -DZLIB_ROOT=/usr/$triplet
  version_of "$src" > "$prefix/.built-libxlsxwriter"
fi
stage "libxlsxwriter: $(cat "$prefix/.built-libxlsxwriter")"

if ! built libcsv; then
  # One C file; its autotools build adds nothing for a static library.
  src=$(source_of libcsv)
  $triplet-gcc-posix -O2 -c "$src/libcsv.c" -o "$cache/libcsv.o"
  rm -f "$prefix/lib/libcsv.a" && $triplet-ar rcs "$prefix/lib/libcsv.a" "$cache/libcsv.o"
  cp "$src/csv.h" "$prefix/include/"
  version_of "$src" > "$prefix/.built-libcsv"
fi
stage "libcsv: $(cat "$prefix/.built-libcsv")"

# --- KORVAT ---------------------------------------------------------------
bld=$out/korvat
# A build made with another Qt (or cache) cannot change its toolchain.
if [ -f "$bld/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$qt/lib/cmake/Qt6/qt.toolchain.cmake" "$bld/CMakeCache.txt"; then
  say "the build in $bld was made with another Qt: starting it afresh"
  rm -rf "$bld"
fi
launcher=$(command -v ccache || true)
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# The server register needs libpq for Windows, which is not built yet.
cmake -G Ninja -S "$root" -B "$bld" \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$tests -DKORVAT_POSTGRESQL=OFF \
  ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher} >/dev/null
cmake --build "$bld" --parallel "$jobs"
stage "korvat.exe built"

# --- the program folder: korvat.exe, templates, Qt and the mingw run time --
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$bld/CMakeCache.txt")
app=$out/stage/KORVAT
rm -rf "$app" && mkdir -p "$app"
cmake --install "$bld" --prefix "$out/stage/install" >/dev/null
cp "$out"/stage/install/bin/* "$app/"
rm -rf "$out/stage/install"
for m in Core Gui Widgets PrintSupport; do cp "$qt/bin/Qt6$m.dll" "$app/"; done
# The pictures are PNGs (built into Qt Gui); no image format plugin is needed.
mkdir -p "$app/platforms" "$app/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$app/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$app/styles/"
gcc_dir=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "/usr/$triplet/lib/libwinpthread-1.dll" \
  "/usr/$triplet/lib/zlib1.dll" "$app/"
# Debug symbols would double the download.
find "$app" -name '*.dll' -exec $triplet-strip --strip-unneeded {} +
$triplet-strip "$app/korvat.exe"
# Nothing that is not on Windows or beside the program may be needed.
for f in "$app"/*.exe "$app"/*.dll "$app"/*/*.dll; do
  for dll in $($triplet-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
    if [ ! -f "$app/$dll" ] && ! [[ ${dll,,} =~ ^(kernel32|user32|gdi32|winspool|comdlg32|advapi32|shell32|ole32|oleaut32|uuid|ws2_32|winmm|version|dwmapi|uxtheme|imm32|shlwapi|userenv|netapi32|mpr|setupapi|wtsapi32|d3d9|d3d11|dxgi|dwrite|d2d1|authz|msvcrt|api-ms-win-.*|comctl32|rpcrt4|crypt32|bcrypt|secur32|ntdll|mswsock|iphlpapi|dnsapi|winhttp|shcore|ncrypt|dbghelp)\.(dll|drv)$ ]]; then
      die "$(basename "$f") needs $dll, which is not deployed"
    fi
  done
done
stage "program folder: $app"

if [ $package = 1 ]; then
  mkdir -p "$root/dist"
  zipfile=$root/dist/KORVAT-$version-win64-portable.zip
  rm -f "$zipfile"
  (cd "$out/stage" && zip -qr9 "$zipfile" KORVAT)
  # What the installer puts down and the uninstaller takes away, file by file.
  nsis=$out/stage/nsis
  mkdir -p "$nsis"
  : > "$nsis/files.nsh"
  : > "$nsis/unfiles.nsh"
  (cd "$app" && find . -type d | sort) | while read -r d; do
    d=${d#./}; d=${d#.}
    win=${d//\//\\}
    echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >> "$nsis/files.nsh"
    find "$app/${d:-.}" -maxdepth 1 -type f | sort | while read -r f; do
      echo "File \"$f\"" >> "$nsis/files.nsh"
      echo "Delete \"\$INSTDIR${win:+\\$win}\\$(basename "$f")\"" >> "$nsis/unfiles.nsh"
    done
  done
  (cd "$app" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    d=${d#./}
    echo "RMDir \"\$INSTDIR\\${d//\//\\}\"" >> "$nsis/unfiles.nsh"
  done
  echo 'SetOutPath "$INSTDIR"' >> "$nsis/files.nsh"
  makensis -V2 -DVERSION="$version" -DFILES="$nsis/files.nsh" -DUNFILES="$nsis/unfiles.nsh" \
    -DICON="$root/packaging/windows/korvat.ico" \
    -DOUTFILE="$root/dist/KORVAT-$version-win64-setup.exe" "$root/packaging/windows/korvat.nsi"
  stage "dist/KORVAT-$version-win64-setup.exe and dist/KORVAT-$version-win64-portable.zip"
fi
