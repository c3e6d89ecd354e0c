#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first frame on screen, and resident memory
# once the home screen has settled, for Velmora and for a bare Qt Quick Material window (run by
# Qt's `qml` tool), started alternately in the same run. Prints every run, the medians and the
# two ratios (Velmora / bare window).
#
#   bench/startup_bench.sh [runs]          (default 7; needs a display, else re-runs under xvfb-run)
#
# Environment: VELMORA_BIN (default build/src/velmora), QML_BIN (default /usr/lib/qt6/bin/qml),
# VELMORA_SEED (default build/velmora_seed; the documents folder is filled with demo data when it
# exists), SETTLE_SECONDS (default 5: the splash lasts 1.6 s and the home screen fades in 0.35 s),
# VELMORA_STARTUP_ROWS (a number: the folder holds the benchmarks' large register of that many
# clients, quotes and receipts instead, written by build/bench/velmora_large_register).
#
# Method: the script takes the wall clock (bash's EPOCHREALTIME, no fork) just before starting a
# program; the program prints the wall clock of its first swapped frame, handled on its GUI thread
# (Velmora with VELMORA_REPORT_FIRST_FRAME=1; the bare window through onFrameSwapped, which QML also
# delivers on the GUI thread). The difference is the time to the first frame. Memory is VmRSS from
# /proc after SETTLE_SECONDS.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-7}
velmora=${VELMORA_BIN:-$root/build/src/velmora}
qml=${QML_BIN:-/usr/lib/qt6/bin/qml}
seed=${VELMORA_SEED:-$root/build/velmora_seed}
settle=${SETTLE_SECONDS:-5}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
for tool in "$velmora" "$qml"; do
    [[ -x "$tool" ]] || { echo "not found: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$work/documents
mkdir -p "$docs"
rows=${VELMORA_STARTUP_ROWS:-}
register=${VELMORA_LARGE_REGISTER:-$root/build/bench/velmora_large_register}
if [[ -n "$rows" ]]; then
    [[ -x "$register" ]] || { echo "not found: $register" >&2; exit 1; }
    "$register" "$docs" "$rows"
    echo "documents: $rows clients, quotes and receipts, $((rows / 5)) notes"
elif [[ -x "$seed" ]]; then
    "$seed" "$docs" >/dev/null
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

# measure <label> <command...>: prints "<ms to first frame> <rss kB>"
measure() {
    local log=$work/$1.log
    local start pid frame rss
    start=$(now_ms)
    "${@:2}" >/dev/null 2>"$log" &
    pid=$!
    sleep "$settle"
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    frame=$(grep -o 'first frame [0-9]*' "$log" | head -n 1 | awk '{print $3}')
    if [[ -z "$frame" ]]; then
        echo "$1: no first frame reported; its output:" >&2
        cat "$log" >&2
        exit 1
    fi
    echo "$((frame - start)) $rss"
}

# `env` replaces itself with the program, so $! is the program's own process.
velmora_run=(env VELMORA_DOCUMENTS_DIR="$docs" VELMORA_REPORT_FIRST_FRAME=1 "$velmora")
bare_run=(env QT_QUICK_CONTROLS_STYLE=Material "$qml" "$root/bench/bare_window.qml")

# One unmeasured start of each: file caches warm, the database exists.
measure warmup "${velmora_run[@]}" >/dev/null
measure warmup "${bare_run[@]}" >/dev/null

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%-4s %12s %12s %14s %14s\n' run velmora_ms bare_ms velmora_rss_kB bare_rss_kB
vt=() bt=() vm=() bm=()
for ((i = 1; i <= runs; i++)); do
    read -r t m < <(measure velmora "${velmora_run[@]}")
    [[ -n "${t:-}" ]] || exit 1
    vt+=("$t") vm+=("$m")
    read -r t m < <(measure bare "${bare_run[@]}")
    [[ -n "${t:-}" ]] || exit 1
    bt+=("$t") bm+=("$m")
    printf '%-4s %12s %12s %14s %14s\n' "$i" "${vt[-1]}" "${bt[-1]}" "${vm[-1]}" "${bm[-1]}"
done

mvt=$(printf '%s\n' "${vt[@]}" | median)
mbt=$(printf '%s\n' "${bt[@]}" | median)
mvm=$(printf '%s\n' "${vm[@]}" | median)
mbm=$(printf '%s\n' "${bm[@]}" | median)
printf '%-4s %12s %12s %14s %14s\n' med "$mvt" "$mbt" "$mvm" "$mbm"
awk -v a="$mvt" -v b="$mbt" 'BEGIN {printf "time to first frame: %.2fx the bare window (goal <= 1.10)\n", a / b}'
awk -v a="$mvm" -v b="$mbm" 'BEGIN {printf "resident memory:     %.2fx the bare window (goal <= 1.20)\n", a / b}'
