#!/usr/bin/env bash
# The program as a family installs it, checked from a build folder (default build/):
#   - `cmake --install` into a temporary prefix: the tree, the menu entry (desktop-file-validate)
#     and the AppStream metadata (appstreamcli validate --no-net);
#   - `cpack -G DEB` in the build folder: lintian on the package, with no error;
#   - the package unpacked with dpkg-deb -x (nothing installed on the machine) and the installed
#     tree both play a headless minute whose trace equals the build's own binary's, byte for byte.
# A check whose tool is not installed says so and is skipped. Exit status 1 when a check fails.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
status=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() { echo "check-install: $*" >&2; status=1; }
have() { command -v "$1" >/dev/null 2>&1 || { echo "check-install: $1 is not installed: skipped" >&2; return 1; }; }

# The minute: episode 1 from its first scene, so the pack's pictures, skeletons and voice tracks
# are all loaded.
minute() {  # executable, trace file
    "$1" --headless --start MowgliWithFather --until 60 --trace "$2" 2>/dev/null
}
minute "$build/ferndrift" "$tmp/build.trace" || fail "the build's binary did not play"
if grep -q 'asset\.\(missing\|bad\)' "$tmp/build.trace"; then
    fail "the build's own minute misses assets"
fi
same_minute() {  # executable, what it is
    if ! minute "$1" "$tmp/other.trace"; then
        fail "$2 did not play"
    elif ! cmp -s "$tmp/build.trace" "$tmp/other.trace"; then
        fail "$2 plays another trace than $build/ferndrift"
        diff "$tmp/build.trace" "$tmp/other.trace" | head -n 10 >&2
    fi
}

prefix="$tmp/prefix"
if cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    id=org.ferndrift.Ferndrift
    for f in bin/ferndrift share/ferndrift/assets/ANTQUAB.TTF share/applications/$id.desktop \
             share/metainfo/$id.metainfo.xml share/icons/hicolor/48x48/apps/$id.png \
             share/icons/hicolor/256x256/apps/$id.png share/man/man1/ferndrift.1.gz; do
        [ -e "$prefix/$f" ] || fail "the install has no $f"
    done
    if have desktop-file-validate; then
        desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
    fi
    if have appstreamcli; then
        appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/as.txt" 2>&1 ||
            { cat "$tmp/as.txt" >&2; fail "appstreamcli validate"; }
    fi
    same_minute "$prefix/bin/ferndrift" "the installed program"
    # Removing it leaves nothing behind.
    if scripts/uninstall.sh "$prefix" "$build" >/dev/null && [ -n "$(find "$prefix" -mindepth 1 -print -quit)" ]; then
        fail "scripts/uninstall.sh left $(find "$prefix" -mindepth 1 | head -n 3 | tr '\n' ' ')"
    fi
else
    cat "$tmp/install.log" >&2
    fail "cmake --install failed"
fi

if have cpack && have dpkg-deb; then
    rm -f "$build"/ferndrift_*.deb
    if (cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1 && deb="$(ls "$build"/ferndrift_*.deb 2>/dev/null)"; then
        if have lintian; then
            # lintian warns that it runs as root; its findings go to standard output.
            lintian --fail-on error "$deb" 2>/dev/null || fail "lintian found errors in $deb"
        fi
        dpkg-deb -x "$deb" "$tmp/deb"
        same_minute "$tmp/deb/usr/bin/ferndrift" "the unpacked package"
    else
        cat "$tmp/cpack.log" >&2
        fail "cpack -G DEB failed"
    fi
fi
[ $status -eq 0 ] && echo "check-install: the install tree and the package are sound"
exit $status
