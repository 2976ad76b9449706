#!/usr/bin/env bash
# Shared set-up of play.sh and test.sh: installs missing Debian packages (when it can), configures
# and builds build/, and makes the asset pack when there is none or the generator is newer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libpng-dev libfreetype-dev libcairo2-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  festival festvox-us-slt-hts espeak-ng lame libmp3lame-dev libmpg123-dev libsndfile1-dev sox
  fonts-urw-base35 fonts-comfortaa fonts-open-sans python3-fonttools
  xvfb xauth clang-14 libclang-rt-14-dev
  epubcheck libminizip-dev
  help2man desktop-file-utils appstream lintian dpkg-dev
  emscripten chromium chromium-driver python3-selenium libstb-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if "${sudo_cmd[@]}" true 2>/dev/null; then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
  else
    echo "setup: cannot install packages (no root, no sudo): ${missing[*]}" >&2
  fi
fi

build_dir="${FERNDRIFT_BUILD_DIR:-build}"
build_type="${FERNDRIFT_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >&2
fi
cmake --build "$build_dir" --parallel "$(nproc)" >&2

# The asset pack: made again when missing or older than the generator or the narration source.
# A second build folder can share another one's pack instead (FERNDRIFT_ASSETS_FROM).
if [ -n "${FERNDRIFT_ASSETS_FROM:-}" ]; then
  ln -sfn "$root/$FERNDRIFT_ASSETS_FROM" "$build_dir/assets"
elif [ -x "$build_dir/ferndrift-assets" ]; then
  stamp="$build_dir/assets/.stamp"
  if [ ! -f "$stamp" ] || [ "$build_dir/ferndrift-assets" -nt "$stamp" ] ||
     [ -n "$(find narration -newer "$stamp" -type f 2>/dev/null | head -n 1)" ]; then
    echo "setup: generating the asset pack into $build_dir/assets" >&2
    "$build_dir/ferndrift-assets" "$build_dir/assets" >&2
  fi
fi
