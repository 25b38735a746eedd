#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries the browser build links (zlib, libpng,
# SQLite, FreeType, pugixml) into CACHE/src/NAME, with apt's source entries derived from this
# machine's own apt configuration (the deb entries of the running release, as deb-src).
# Usage: scripts/web-sources.sh CACHE
set -euo pipefail
cache=$(realpath -m "$1")
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$cache/src"
. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

# deb822 files: each stanza of Types: deb for this release becomes a deb-src stanza.
out=$apt_dir/sources.list.d/web-src.sources
: >"$out"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  awk -v codename="$codename" '
    function flush() {
      if (stanza != "" && isdeb && release) print stanza "\n"
      stanza = ""; isdeb = 0; release = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      line = $0
      if ($1 == "Types:") { for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1; line = "Types: deb-src" }
      if ($1 == "Suites:") for (i = 2; i <= NF; i++) if ($i == codename || index($i, codename "-") == 1) release = 1
      stanza = stanza (stanza == "" ? "" : "\n") line
    }
    END { flush() }' "$f" >>"$out"
done
# One-line entries: "deb [opts] URI SUITE COMPONENTS" for this release.
list=$apt_dir/sources.list.d/web-src.list
: >"$list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  awk -v codename="$codename" '
    $1 == "deb" {
      i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      suite = $(i + 1)
      if (suite == codename || index(suite, codename "-") == 1) { $1 = "deb-src"; print }
    }' "$f" >>"$list"
done
if [ ! -s "$out" ] && [ ! -s "$list" ]; then
  echo "web-sources: no deb entry for $codename in /etc/apt: cannot derive a source entry" >&2
  exit 1
fi

apt_opts=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/cache/archives/partial"
if [ ! -e "$apt_dir/lists/.updated" ]; then
  apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { cat "$apt_dir/update.log" >&2; exit 1; }
  touch "$apt_dir/lists/.updated"
fi
for pkg in zlib libpng1.6 sqlite3 freetype pugixml; do
  [ -e "$cache/src/$pkg/.done" ] && continue
  rm -rf "$cache/src/$pkg"
  mkdir -p "$cache/src/$pkg"
  # Newest first; a version whose files the mirror does not serve (a security update, say)
  # gives way to the next.
  fetched=
  for version in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" | awk '$1 == "Version:" { print $2 }' |
    sort -u -r -V); do
    if (cd "$cache/src/$pkg" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$version" \
      >>fetch.log 2>&1); then
      fetched=$version
      break
    fi
    rm -f "$cache/src/$pkg"/*.dsc "$cache/src/$pkg"/*.tar.*
  done
  [ -n "$fetched" ] || { cat "$cache/src/$pkg/fetch.log" >&2; exit 1; }
  (cd "$cache/src/$pkg" && dpkg-source --no-check -x ./*.dsc tree >extract.log 2>&1) ||
    { cat "$cache/src/$pkg/extract.log" >&2; exit 1; }
  touch "$cache/src/$pkg/.done"
done
