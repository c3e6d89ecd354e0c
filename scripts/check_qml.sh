#!/usr/bin/env bash
# Lints every QML file of the application with Qt's qmllint, through the lint targets that
# qt_add_qml_module generates for each module (they carry the module's import paths, its
# qmltypes and its resource files), and checks that no QML file under src/ is left out.
#
#   scripts/check_qml.sh [--max-warnings N]    default N: 0
#
# Needs a configured and built tree (VELMORA_BUILD_DIR, default build/). Prints each warning and
# the count; exits 1 when there are more than N warnings or an unlinted file.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
max_warnings=0
while [ $# -gt 0 ]; do
  case "$1" in
    --max-warnings) max_warnings="$2"; shift 2 ;;
    *) echo "uso: $0 [--max-warnings N]" >&2; exit 2 ;;
  esac
done

# -k 0: every module is linted even when an earlier one has warnings.
output="$(cmake --build "$build" --target all_qmllint -- -k 0 2>&1)" && lint_status=0 || lint_status=$?
# qmllint reports "Warning: file:line:col: text", then the source line and a caret line.
warnings="$(printf '%s\n' "$output" | grep -cE '^(Warning|Error|Critical): ' || true)"
printf '%s\n' "$output" | awk '
  /^(Warning|Error|Critical|Info): / { show = 3 }
  show > 0 { print; show-- }'

if [ "$lint_status" -ne 0 ] && [ "$warnings" -eq 0 ]; then
  printf '%s\n' "$output" >&2
  echo "check_qml: the lint targets failed without a warning (is the tree configured and built?)" >&2
  exit 2
fi

# Every QML file of the application must be in a module, so that it is linted (and shipped).
unlinted=0
if [ -f "$build/build.ninja" ]; then
  linted="$(ninja -C "$build" -t commands all_qmllint 2>/dev/null | grep 'qmllint' | tr ' ' '\n' | grep '\.qml$' \
    | sort -u || true)"
  cd "$root"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    sources="$(git ls-files -- 'src/*.qml')"
  else
    sources="$(find src -name '*.qml' | sort)"
  fi
  for file in $sources; do
    if ! printf '%s\n' "$linted" | grep -qxF "$root/$file"; then
      echo "not linted (in no QML module): $file"
      unlinted=$((unlinted + 1))
    fi
  done
fi

echo "qmllint: $warnings warning(s), $unlinted unlinted file(s) (allowed warnings: $max_warnings)"
if [ "$warnings" -gt "$max_warnings" ] || [ "$unlinted" -gt 0 ]; then
  exit 1
fi
