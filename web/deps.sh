#!/usr/bin/env bash
# Installs what the browser build needs beyond scripts/deps.sh (emscripten, zopfli), and with
# --test what its browser test needs too (Debian's chromium, npm's playwright-core in
# tests/web/node_modules).
# Does nothing when all are there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten python3 zopfli)
[ "${1:-}" = "--test" ] && packages+=(chromium)
# npm comes with some builds of node; Debian's own needs its npm package beside it.
if [ "${1:-}" = "--test" ] && ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

if [ "${1:-}" = "--test" ] && [ ! -d tests/web/node_modules/playwright-core ]; then
  # The driver only: it never downloads a browser, the test runs Debian's chromium.
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
