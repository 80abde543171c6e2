#!/usr/bin/env bash
# Builds the browser version (WebAssembly + WebGL 2) into build/web/site: game.js, game.wasm,
# game.data (fonts) and index.html, each with its gzipped copy (NAME.gz) for the servers. Then, with
#   --serve  serves it for local play on http://127.0.0.1:8080/ (HG_WEB_HOST=0.0.0.0 to let a
#            phone on the same network in; HG_WEB_PORT for another port),
#   --test   runs the browser test (tests/web) against it,
#   --bench  measures the demo's frame with and without 2,000 baked figures in chromium, and the
#            page's download, time to its first frame and frame by multisampling.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
test=0
bench=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    --bench) bench=1 ;;
    -h | --help)
      sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web/build.sh: unknown argument '$arg' (see --help)" >&2
      exit 2
      ;;
  esac
done

bash scripts/deps.sh  # The host's header-only libraries and the fonts.
if [ $test -eq 1 ] || [ $bench -eq 1 ]; then bash web/deps.sh --test; else bash web/deps.sh; fi

# Emscripten's optimiser needs the acorn module from Debian's node path.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset web >/dev/null
targets=(game)
[ $test -eq 1 ] && targets+=(fetch_probe)
cmake --build --preset web -j "$jobs" --target "${targets[@]}"

site=build/web/site
mkdir -p "$site"
cp build/web/app/game.js build/web/app/game.wasm build/web/app/game.data web/index.html "$site/"
# Gzipped beside each file, as the servers send them: zopfli's gzip is smaller than gzip -9 and
# any browser reads it.
for f in index.html game.js game.wasm game.data; do zopfli --gzip -c "$site/$f" >"$site/$f.gz"; done
echo "Built $site ($(du -sh "$site" | cut -f1); $(cat "$site"/*.gz | wc -c) bytes gzipped)"

if [ $test -eq 1 ]; then
  cp build/web/tests/web/fetch_probe.js build/web/tests/web/fetch_probe.wasm "$site/"
  node tests/web/page_test.mjs "$site"
fi
if [ $bench -eq 1 ]; then
  node bench/web/crowd_bench.mjs "$site"
  node bench/web/page_bench.mjs "$site"
fi
if [ $serve -eq 1 ]; then
  host=${HG_WEB_HOST:-127.0.0.1}
  port=${HG_WEB_PORT:-8080}
  if [ "$host" = "0.0.0.0" ]; then
    for ip in $(hostname -I 2>/dev/null); do
      case "$ip" in *:*) ;; *) echo "On a phone on the same network: http://$ip:$port/" ;; esac
    done
  fi
  exec python3 web/serve.py "$site" --host "$host" --port "$port"
fi
