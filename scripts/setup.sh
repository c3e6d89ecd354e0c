#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine: installs the missing Debian packages listed in
# scripts/packages.txt, configures and builds Velmora, then starts the application ("run"),
# checks the sources and runs every test ("test"), or builds the Debian package ("package").
#
#   scripts/setup.sh run      build and start the application
#   scripts/setup.sh test     build; check formatting, layering and QML; run the unit tests, then
#                             the window tests; build the Debian package and check it
#                             (scripts/check_package.sh). Every step runs; any failure fails the
#                             command.
#   scripts/setup.sh package  build the Debian package (CPack) and print its path
#
# VELMORA_STRICT_CHECKS=0 reports formatting, layering and QML findings without failing on them
# (tests still fail the command); VELMORA_QML_MAX_WARNINGS (default 0) is the qmllint budget.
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
    # Paths relative to the checkout, so a clone elsewhere reuses what another one compiled.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
  cmake --build "$build" -j2
}

# Builds build/package/velmora_<version>-<build>_<arch>.deb with CPack; its path is the last line.
make_package() {
  local packages="$build/package"
  rm -f "$packages"/velmora_*.deb
  (cd "$build" && cpack -G DEB) >&2 || return 1
  local deb
  deb="$(ls "$packages"/velmora_*.deb 2>/dev/null | head -n 1)"
  [ -n "$deb" ] || { echo "o CPack não gerou o pacote" >&2; return 1; }
  echo "$deb"
}

# The package, unpacked and checked: menu entry, AppStream, lintian, the program's self-test.
build_and_check_package() {
  local deb
  deb="$(make_package)" || return 1
  bash "$root/scripts/check_package.sh" "$deb"
}

# The source checks fail the command unless VELMORA_STRICT_CHECKS is 0.
strict_checks="${VELMORA_STRICT_CHECKS:-1}"
failed_steps=()
summary=()

# step <name> <strict|always> <command...>: runs the command, keeps going, remembers the outcome.
step() {
  local name="$1" kind="$2" status=0
  shift 2
  echo
  echo "==> $name"
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    summary+=("ok      $name")
  elif [ "$kind" = strict ] && [ "$strict_checks" = 0 ]; then
    summary+=("AVISO   $name (não bloqueia: VELMORA_STRICT_CHECKS=0)")
  else
    summary+=("FALHOU  $name")
    failed_steps+=("$name")
  fi
}

# ctest over one label; its closing lines are kept for the summary.
run_ctest() {
  local label="$1" log="$build/Testing/setup-$1.log"
  shift
  mkdir -p "$build/Testing"
  (cd "$build" && "$@" ctest -L "^$label\$" --output-on-failure -j2) 2>&1 | tee "$log"
}

run_checks_and_tests() {
  step "formatação (clang-format-14)" strict bash "$root/scripts/check_format.sh"
  step "camadas (autoteste)" always python3 "$root/scripts/check_layering.py" --self-test
  step "camadas" strict python3 "$root/scripts/check_layering.py"
  step "qmllint" strict bash "$root/scripts/check_qml.sh" --max-warnings "${VELMORA_QML_MAX_WARNINGS:-0}"
  # Unit tests set QT_QPA_PLATFORM=offscreen themselves; screens need a display with OpenGL for
  # the Material style, so the window tests run under a virtual X server.
  step "testes de unidade (ctest -L unit)" always run_ctest unit
  step "testes de janela (ctest -L qml)" always run_ctest qml xvfb-run -a -s "-screen 0 1920x1080x24"
  step "pacote Debian (lintian, AppStream, autoteste)" always build_and_check_package
  local unlabelled
  unlabelled="$(cd "$build" && ctest -N -LE '^(unit|qml)$' 2>/dev/null | grep -c '^ *Test *#' || true)"
  if [ "$unlabelled" -gt 0 ]; then
    summary+=("FALHOU  $unlabelled teste(s) sem o rótulo unit ou qml")
    failed_steps+=("rótulos")
  fi

  echo
  echo "==> Resumo"
  printf '  %s\n' "${summary[@]}"
  for label in unit qml; do
    grep -hE 'tests passed|Total Test time' "$build/Testing/setup-$label.log" 2>/dev/null \
      | sed "s/^/  [$label] /" || true
  done
  if [ "${#failed_steps[@]}" -gt 0 ]; then
    echo "Falhou: ${failed_steps[*]}"
    exit 1
  fi
}

install_missing_packages
configure_and_build

case "$mode" in
  run)
    exec "$build/src/velmora"
    ;;
  test)
    run_checks_and_tests
    ;;
  package)
    deb="$(make_package)"
    echo "Pacote Debian gerado:"
    echo "$deb"
    ;;
  *)
    echo "uso: $0 run|test|package" >&2
    exit 2
    ;;
esac
