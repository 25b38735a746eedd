#!/usr/bin/env bash
# The browser build: sets up what it needs from Debian's packages (emscripten, chromium) and npm
# (playwright-core, to drive chromium), builds the libraries the game links from Debian's source
# packages into build-web/cache, generates the art set natively, builds the game for the web into
# build-web/ (site/: the pages, the module and the art; velvet-web: the runner's command line in
# headless Chromium), then serves build-web/site on http://127.0.0.1:8000/.
#   scripts/web.sh [--build] [--port N]
#   --build: build only.  VP_WEB_NATIVE_BUILD=DIR: take the art set from that native build
#   (default build/, the Release tree of scripts/play.sh and scripts/test.sh).
#   VP_WEB_JOBS=N: parallel jobs (nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_only=0
port=8000
while [ $# -gt 0 ]; do
  case $1 in
    --build) build_only=1 ;;
    --port) port=$2; shift ;;
    *) echo "web.sh: unknown option $1 (--build, --port N)" >&2; exit 2 ;;
  esac
  shift
done
out=$root/build-web
jobs=${VP_WEB_JOBS:-$(nproc)}
# Debian's emscripten runs its JavaScript tools with the node on PATH, which finds Debian's node
# modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || [ -n "${VELVET_CHROMIUM:-}" ] || need+=(chromium)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v tclsh >/dev/null || need+=(tcl)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "web.sh: installing ${need[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

mkdir -p "$out"
bash scripts/web-sources.sh "$out/cache"
bash scripts/web-deps.sh "$out/cache" "$jobs"

# The art set is generated natively (cairo), in the Release tree scripts/play.sh and
# scripts/test.sh share (scripts/release-tree.sh), so none of them builds it twice; the build
# is a no-op when the art is up to date.
native=${VP_WEB_NATIVE_BUILD:-}
if [ -z "$native" ]; then
  source scripts/release-tree.sh
  native=$release_build
  bash scripts/setup.sh play
  cmake --preset release >/dev/null
fi
cmake --build "$native" -j "$jobs" --target vp_assets >/dev/null

emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVP_BUILD_TESTS=OFF \
  -DVP_BUILD_BENCH=OFF -DVP_WEB_PREFIX="$out/cache/prefix" >/dev/null
cmake --build "$out/cmake" -j "$jobs" --target velvet >/dev/null

site=$out/site
mkdir -p "$site"
cp "$out/cmake/apps/velvet/velvet.js" "$out/cmake/apps/velvet/velvet.wasm" apps/web/site/* "$site/"
rm -rf "$site/assets"
cp -r "$native/assets" "$site/assets"
rm -f "$site/assets/contact-sheet"*.png
# The engine's fallback font (the runner's overlay texts) is read at its system path.
fallback_font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
mkdir -p "$site/fonts"
[ -e "$fallback_font" ] && cp "$fallback_font" "$site/fonts/"
# The art set's listing: the page knows every file and its size, and fetches one when it is read.
node -e '
  const fs = require("fs"), path = require("path");
  const root = process.argv[1], files = [];
  (function walk(dir) {
    for (const e of fs.readdirSync(dir, {withFileTypes: true}).sort((a, b) => a.name < b.name ? -1 : 1)) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else files.push([path.relative(root, p), fs.statSync(p).size]);
    }
  })(root);
  const system = [];
  for (const font of fs.readdirSync(process.argv[3]))
    system.push([process.argv[4] + "/" + font, "/fonts/" + font, fs.statSync(process.argv[3] + "/" + font).size]);
  fs.writeFileSync(process.argv[2], JSON.stringify({files, system}));
' "$site/assets" "$site/assets.json" "$site/fonts" "$(dirname "$fallback_font")"

cp apps/web/driver/package.json "$out/package.json"
[ -d "$out/node_modules/playwright-core" ] ||
  (cd "$out" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
cp apps/web/driver/velvet-web.js "$out/velvet-web"
chmod +x "$out/velvet-web"
echo "web.sh: built $out/site and $out/velvet-web" >&2

[ "$build_only" -eq 1 ] && exit 0
echo "Serving the game on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
