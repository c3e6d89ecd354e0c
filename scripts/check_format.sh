#!/usr/bin/env bash
# Checks that every C++ file of the repository (src/, tests/, bench/, tools/) is formatted by the
# repository's .clang-format. The formatter is pinned to Debian 12's clang-format-14: another
# version formats some constructs differently, so the check would flip between machines.
#
#   scripts/check_format.sh          list the files that differ; exit 1 when there is any
#   scripts/check_format.sh --fix    format them in place
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
formatter="${VELMORA_CLANG_FORMAT:-clang-format-14}"
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check_format: $formatter not found (Debian package clang-format-14)" >&2
  exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' file; do files+=("$file"); done \
    < <(git ls-files -z -- src tests bench tools | grep -zE '\.(h|hpp|cpp|cc|cxx)$' || true)
else
  # A copy without git history: every C++ file in those folders.
  while IFS= read -r -d '' file; do files+=("$file"); done \
    < <(find src tests bench tools -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
      -o -name '*.cxx' \) -print0 2>/dev/null | sort -z)
fi

if [ "${#files[@]}" -eq 0 ]; then
  echo "format check: no C++ files found"
  exit 0
fi

if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  echo "format: ${#files[@]} files formatted with $formatter"
  exit 0
fi

# One run over every file; each violation is reported as "file:line:col: error: ...".
report="$("$formatter" --dry-run --Werror "${files[@]}" 2>&1 || true)"
mapfile -t differing < <(printf '%s\n' "$report" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u)
if [ "${#differing[@]}" -eq 0 ] && printf '%s\n' "$report" | grep -q 'error'; then
  printf '%s\n' "$report" >&2
  echo "check_format: $formatter failed" >&2
  exit 2
fi
for file in "${differing[@]}"; do
  echo "not formatted: $file"
done
echo "format check ($formatter): ${#differing[@]} of ${#files[@]} files differ"
if [ "${#differing[@]}" -gt 0 ]; then
  echo "  fix with: scripts/check_format.sh --fix   (or $formatter -i <file>)"
  exit 1
fi
