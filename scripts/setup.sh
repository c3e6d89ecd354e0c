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
#   scripts/setup.sh fuzz [seconds]
#                             build the fuzz targets (tests/fuzz, clang + libFuzzer, in build-fuzz)
#                             and run each for the given time (default 60 s); fails on any crash,
#                             leak, sanitizer report or broken invariant, keeping the input that
#                             failed in build-fuzz/findings/
#   scripts/setup.sh sanitize build everything with AddressSanitizer and UndefinedBehaviorSanitizer
#                             (in build-sanitize) and run the unit tests, then the window tests;
#                             third-party reports are suppressed by tests/sanitize/*.supp
#
# VELMORA_STRICT_CHECKS=0 reports formatting, layering and QML findings without failing on them
# (tests still fail the command); VELMORA_QML_MAX_WARNINGS (default 0) is the qmllint budget.
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
fuzz_build="${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
sanitize_build="${VELMORA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
# Seconds each fuzz target runs within "test".
test_fuzz_seconds="${VELMORA_TEST_FUZZ_SECONDS:-30}"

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

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, so a clone elsewhere reuses what another one compiled.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
fi

configure_and_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
  cmake --build "$build" -j2
}

# Stack traces of sanitizer reports name functions and lines.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# The closing summary of the steps and of the test counts; exits 1 when any step failed.
finish_with_summary() {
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

# ---- fuzzing ----

fuzz_targets() {
  sed -n '/^set(VELMORA_FUZZ_TARGETS/,/)/p' "$root/tests/fuzz/CMakeLists.txt" \
    | sed -e 's/set(VELMORA_FUZZ_TARGETS//' -e 's/)//' | tr -s ' \n' '\n' | grep -v '^$'
}

build_fuzz_targets() {
  cmake -S "$root/tests/fuzz" -B "$fuzz_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}"
  cmake --build "$fuzz_build" -j2
}

# run_fuzz <seconds>: each target in turn for <seconds>, on a working corpus in build-fuzz/corpus
# that starts from the seeds in tests/fuzz/corpus. A failing input is kept in build-fuzz/findings.
run_fuzz() {
  local seconds="$1" target status failed=() lines=()
  mkdir -p "$fuzz_build/findings"
  for target in $(fuzz_targets); do
    local corpus="$fuzz_build/corpus/$target" log="$fuzz_build/logs/$target.log"
    mkdir -p "$corpus" "$(dirname "$log")"
    echo
    echo "==> fuzz_$target por ${seconds} s"
    status=0
    # -timeout: one input slower than that is a finding too; leaks are checked after each input.
    "$fuzz_build/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -artifact_prefix="$fuzz_build/findings/$target-" -print_final_stats=1 \
      "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    local done_line rate
    done_line="$(grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -n 1 || true)"
    rate="$(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)"
    lines+=("$(printf '%-22s %s exec/s  %s' "$target" "${rate:-?}" \
      "$(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)")")
    if [ "$status" -ne 0 ]; then
      failed+=("$target")
      grep -E 'ERROR|invariante|SUMMARY|Test unit written' "$log" | head -n 20 || true
      echo "fuzz_$target falhou (saída $status); log: $log; entrada em $fuzz_build/findings/"
    fi
  done
  echo
  echo "==> Fuzzing: execuções por segundo e cobertura"
  printf '  %s\n' "${lines[@]}"
  if [ "${#failed[@]}" -gt 0 ]; then
    echo "Falhou: ${failed[*]}"
    return 1
  fi
}

# ---- sanitizers ----

# The whole project with AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its
# own, then its unit and window tests. VELMORA_SANITIZE_JOBS (default 2) builds with fewer jobs.
run_sanitized_tests() {
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DVELMORA_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build "$sanitize_build" -j"${VELMORA_SANITIZE_JOBS:-2}"
  local supp="$root/tests/sanitize"
  # Libraries stay loaded until the leak check (tests/sanitize/keep_loaded.c says why).
  cc -shared -fPIC -O2 -o "$sanitize_build/libkeep_loaded.so" "$supp/keep_loaded.c" || return 1
  export LD_PRELOAD="$sanitize_build/libkeep_loaded.so${LD_PRELOAD:+:$LD_PRELOAD}"
  # verify_asan_link_order=0: that preloaded library comes before the sanitizer's runtime.
  export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=0:abort_on_error=0:halt_on_error=1:verify_asan_link_order=0"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
  build="$sanitize_build"
  step "testes de unidade com sanitizadores (ctest -L unit)" always run_ctest unit
  step "testes de janela com sanitizadores (ctest -L qml)" always run_ctest qml xvfb-run -a -s "-screen 0 1920x1080x24"
  finish_with_summary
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
  step "fuzzing (${test_fuzz_seconds} s por alvo)" always fuzz_in_tests
  local unlabelled
  unlabelled="$(cd "$build" && ctest -N -LE '^(unit|qml)$' 2>/dev/null | grep -c '^ *Test *#' || true)"
  if [ "$unlabelled" -gt 0 ]; then
    summary+=("FALHOU  $unlabelled teste(s) sem o rótulo unit ou qml")
    failed_steps+=("rótulos")
  fi

  finish_with_summary
}

# The fuzz targets within "test": built and run for test_fuzz_seconds each (0 skips them).
fuzz_in_tests() {
  [ "$test_fuzz_seconds" = 0 ] && return 0
  build_fuzz_targets && run_fuzz "$test_fuzz_seconds"
}

install_missing_packages

case "$mode" in
  fuzz)
    build_fuzz_targets
    run_fuzz "${2:-60}"
    exit
    ;;
  sanitize)
    run_sanitized_tests
    exit
    ;;
esac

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
    echo "uso: $0 run|test|package|fuzz [segundos]|sanitize" >&2
    exit 2
    ;;
esac
