#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine: installs the missing Debian packages listed in
# scripts/packages.txt, configures and builds Velmora, then either starts the application
# ("run") or runs every test ("test").
#
#   scripts/setup.sh run     build and start the application
#   scripts/setup.sh test    build and run every test
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local wanted missing=()
  wanted=$(grep -v -E '^\s*(#|$)' "$root/scripts/packages.txt")
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Instalando pacotes: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
  cmake --build "$build" -j2
}

install_missing_packages
configure_and_build

case "$mode" in
  run)
    exec "$build/src/velmora"
    ;;
  test)
    cd "$build"
    # Screens need a display with OpenGL for the Material style; tests that load QML
    # run under a virtual X server.
    exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j2
    ;;
  *)
    echo "uso: $0 run|test" >&2
    exit 2
    ;;
esac
