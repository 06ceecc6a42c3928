#!/usr/bin/env bash
# The browser page: builds it with emscripten into build-web/ (as make web
# does) and drives it in headless Chromium (web/test/page.test.mjs), checking
# it against the native programs. Screenshots land in build-web/test-artifacts/.
# Exit 0 pass, 1 fail, 77 skipped (emscripten, chromium, node or the page's
# npm packages missing).
set -u
. "$(dirname "$0")/lib/prerequisites.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
web_dir="$source_dir/web"

for tool in em++ node; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (Debian: emscripten, nodejs)"
    exit 77
  fi
done
if ! command -v chromium >/dev/null 2>&1 && [ -z "${CHROMIUM:-}" ]; then
  echo "skipped: chromium is not installed"
  exit 77
fi
if [ ! -f "$source_dir/node_modules/puppeteer-core/package.json" ] ||
   [ ! -f "$source_dir/node_modules/cm-chessboard/package.json" ]; then
  echo "skipped: the page's npm packages are not installed (run: npm ci at the top of the tree)"
  exit 77
fi
require_programs QUORVEX_BIN QUORVEX_TOOLS_BIN

out="$source_dir/build-web"
if ! JOBS=${JOBS:-4} bash "$web_dir/build.sh" "$out"; then
  echo "FAIL: the page did not build"
  exit 1
fi
QUORVEX_WEB_DIR="$out" node --test --test-concurrency=1 "$web_dir"/test/*.test.mjs
