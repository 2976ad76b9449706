#!/usr/bin/env bash
# Builds the page (the story in a web browser) and serves it on http://127.0.0.1:8000/index.html
# (the command line goes in the address: index.html?--start&MowgliWithFather&--trace&-).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/web-build.sh
echo "play-web: the story is on http://127.0.0.1:8000/index.html (Ctrl-C stops the server)" >&2
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
