#!/usr/bin/env bash
# The e-book through Ace, the DAISY accessibility checker (npm @daisy/ace-cli), where it installs:
# once into a cache folder outside the work tree, with no browser download (it drives Debian's
# chromium through puppeteer). It checks the book of episode 1 made by the build's binary (default
# build/); a serious or critical violation fails, and every finding is listed. Without npm, node
# or chromium, or when the install fails, it says so and is skipped.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
version=1.4.6
cache="${FERNDRIFT_ACE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ferndrift/ace-$version}"
for tool in npm node chromium; do
    command -v "$tool" >/dev/null 2>&1 || { echo "check-ace: $tool is not installed: skipped" >&2; exit 0; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
ace="$cache/node_modules/.bin/ace-cli"
if [ ! -x "$ace" ]; then
    mkdir -p "$cache"
    if ! PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm install --prefix "$cache" --no-audit --no-fund \
        --loglevel=error "@daisy/ace-cli@$version" >"$tmp/npm.log" 2>&1; then
        echo "check-ace: @daisy/ace-cli@$version does not install here: skipped" >&2
        tail -n 5 "$tmp/npm.log" >&2
        exit 0
    fi
fi
if ! "$build/ferndrift" export-epub 1 "$tmp/episode1.epub" 2>"$tmp/export.log"; then
    cat "$tmp/export.log" >&2
    echo "check-ace: the book of episode 1 could not be made" >&2
    exit 1
fi
PUPPETEER_EXECUTABLE_PATH="$(command -v chromium)" timeout 600 "$ace" --silent --outdir "$tmp/report" \
    "$tmp/episode1.epub" >"$tmp/ace.log" 2>&1
if [ ! -f "$tmp/report/report.json" ]; then
    tail -n 20 "$tmp/ace.log" >&2
    echo "check-ace: Ace made no report" >&2
    exit 1
fi
# Every finding with its impact; serious and critical ones fail.
node -e '
const report = require(process.argv[1]);
let bad = 0, all = 0;
for (const doc of report.assertions || []) {
  for (const a of doc.assertions || []) {
    const impact = a["earl:test"]["earl:impact"];
    all++;
    if (impact === "serious" || impact === "critical") bad++;
    console.error(`check-ace: ${impact}: ${a["earl:test"]["dct:title"]} in ${doc["earl:testSubject"].url}`);
  }
}
console.log(`check-ace: episode 1: ${all} findings, ${bad} serious or critical`);
process.exit(bad ? 1 : 0);
' "$tmp/report/report.json"
