#!/usr/bin/env bash
# Installs what is missing, builds Vellumo, then starts it (run), runs every test (test)
# or runs the benchmarks (bench).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-run}"

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libcurl4-openssl-dev libjpeg-dev libgif-dev
  fonts-arphic-uming fonts-noto-cjk fontconfig
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  ca-certificates openssl
  strace python3 python3-h2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$here/build"
jobs="$(nproc)"

configure() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
}

case "$mode" in
  run)
    configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_TESTS=OFF -DVELLUMO_BENCH=OFF
    cmake --build "$build" -j "$jobs" --target vellumo vellumo-cmd
    exec "$build/app/vellumo"
    ;;
  test)
    export QT_QPA_PLATFORM=offscreen
    configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" -j "$jobs"
    (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)
    if [ "${VELLUMO_SKIP_SANITIZE:-0}" != 1 ]; then
      configure "$build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON -DVELLUMO_BENCH=OFF
      cmake --build "$build-sanitize" -j "$jobs"
      (cd "$build-sanitize" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$jobs" --timeout 600 -LE nosan)
    fi
    ;;
  bench)
    export QT_QPA_PLATFORM=offscreen
    configure "$build-bench" -DCMAKE_BUILD_TYPE=Release -DVELLUMO_TESTS=OFF
    cmake --build "$build-bench" -j "$jobs"
    "$build-bench/bench/vellumo_bench" "${@:2}"
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
