#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, SQLite, FreeType, pugixml) with
# emscripten from the Debian source trees scripts/web-sources.sh unpacked into CACHE/src, and
# installs them into CACHE/prefix. A library already installed is not built again.
# Usage: scripts/web-deps.sh CACHE JOBS
set -euo pipefail
cache=$(realpath -m "$1")
jobs=${2:-2}
src=$cache/src
prefix=$cache/prefix
work=$cache/build
mkdir -p "$prefix" "$work"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
flags="-O2"

cm() {  # cm NAME SOURCE_DIR [cmake options...]
  local name=$1 dir=$2
  shift 2
  [ -e "$prefix/.$name" ] && return 0
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" \
    >"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; return 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || { tail -30 "$work/$name.log" >&2; return 1; }
  touch "$prefix/.$name"
}

# ar NAME OBJS...: a static library into the prefix.
lib() {
  local name=$1
  shift
  rm -f "$prefix/lib/$name"
  emar rcs "$prefix/lib/$name" "$@"
}
# cc NAME DIR FLAGS... -- FILES...: compiles FILES of DIR into $work/NAME, objects listed in objs.
cc() {
  local name=$1 dir=$2
  shift 2
  local cflags=()
  while [ "$1" != "--" ]; do cflags+=("$1"); shift; done
  shift
  mkdir -p "$work/$name"
  objs=()
  local pids=() f
  for f in "$@"; do
    local o=$work/$name/$(basename "${f%.*}").o
    objs+=("$o")
    emcc $flags "${cflags[@]}" -c "$dir/$f" -o "$o" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
  for f in "${pids[@]}"; do wait "$f"; done
}

mkdir -p "$prefix/lib" "$prefix/include"
# zlib and libpng: a handful of C files each, compiled directly (zlib's Debian tree has no
# win32/ for its CMake, and libpng ships a prebuilt pnglibconf.h).
if [ ! -e "$prefix/.zlib" ]; then
  z=$src/zlib/tree
  cc zlib "$z" -DHAVE_UNISTD_H -- adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c \
    gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  lib libz.a "${objs[@]}"
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
  touch "$prefix/.zlib"
fi
if [ ! -e "$prefix/.libpng" ]; then
  p=$src/libpng1.6/tree
  cp "$p/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
  cc libpng "$p" -I"$prefix/include" -DPNG_ARM_NEON_OPT=0 -- png.c pngerror.c pngget.c pngmem.c \
    pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c \
    pngwtran.c pngwutil.c
  lib libpng.a "${objs[@]}"
  cp "$p/png.h" "$p/pngconf.h" "$prefix/include/"
  touch "$prefix/.libpng"
fi
if [ ! -e "$prefix/.pugixml" ]; then
  x=$src/pugixml/tree/src
  cc pugixml "$x" -- pugixml.cpp
  lib libpugixml.a "${objs[@]}"
  cp "$x/pugixml.hpp" "$x/pugiconfig.hpp" "$prefix/include/"
  touch "$prefix/.pugixml"
fi
cm freetype "$src/freetype/tree" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# SQLite: the amalgamation is generated natively (tclsh) from the source tree, then compiled for
# the web. Exclusive locking by default: a WAL then keeps its index in memory (no shared memory
# in the browser), and one page is the only user of its store anyway.
if [ ! -e "$prefix/.sqlite" ]; then
  rm -rf "$work/sqlite"
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$src/sqlite3/tree/configure" --disable-tcl >"$work/sqlite.log" 2>&1 &&
    make sqlite3.c >>"$work/sqlite.log" 2>&1) || { tail -30 "$work/sqlite.log" >&2; exit 1; }
  emcc $flags -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
  touch "$prefix/.sqlite"
fi
