#!/usr/bin/env bash
# Plays the web build in headless Chromium: tests/web/run.sh [SITE_DIR] (build/web/site).
# Installs playwright-core from npm into build/web-test when missing; scripts/web.sh --test
# builds the site and installs chromium first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="${1:-$root/build/web/site}"
modules="$root/build/web-test"

if ! cmp -s "$root/tests/web/package.json" "$modules/package.json" ||
  [ ! -f "$modules/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$modules"
  cp "$root/tests/web/package.json" "$modules/package.json"
  (cd "$modules" && npm install --no-audit --no-fund --loglevel=error)
fi

export KB_PLAYWRIGHT="$modules/node_modules/playwright-core"
export KB_WEB_SHOTS="${KB_WEB_SHOTS:-$root/build/web-test/shots}"
exec node "$root/tests/web/play_test.js" "$site"
