#!/usr/bin/env bash
# Checks a built Debian package of Velmora as an installation would see it: unpacks it into a
# temporary root (dpkg -x), validates the menu entry (desktop-file-validate) and the AppStream
# metadata (appstreamcli validate --no-net), runs lintian (errors fail, warnings are listed), and
# runs the unpacked program's --self-test offscreen over an empty documents folder.
#
#   scripts/check_package.sh <velmora_…deb>
set -uo pipefail

deb="${1:?uso: $0 <pacote .deb>}"
[ -f "$deb" ] || { echo "pacote não encontrado: $deb" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
failures=()

check() {
  local name="$1"
  shift
  echo "--- $name"
  if "$@"; then
    echo "ok: $name"
  else
    echo "FALHOU: $name"
    failures+=("$name")
  fi
}

dpkg -x "$deb" "$root" || { echo "dpkg -x falhou" >&2; exit 1; }

desktop_files=("$root"/usr/share/applications/*.desktop)
metainfo_files=("$root"/usr/share/metainfo/*.metainfo.xml)

# The menu entry names an installed program and an icon present at every size.
entry_points_at_installed_files() {
  local entry="${desktop_files[0]}" exec icon missing=0
  exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ -x "$root/usr/bin/$exec" ] || { echo "Exec=$exec não está em /usr/bin"; missing=1; }
  for size in 16 24 32 48 64 128 256 512; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || { echo "falta o ícone ${size}x${size}"; missing=1; }
  done
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "falta o ícone SVG"; missing=1; }
  return "$missing"
}

run_lintian() {
  # Run as root it says so once; that line is not a finding.
  lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges'
  return "${PIPESTATUS[0]}"
}

# The program's document fonts are links into the font package it depends on; in the unpacked
# root that package is the system's. The self-test must find them through the unpacked tree, not
# through a build folder.
self_test_of_unpacked_program() {
  local fonts_dir="$root/usr/share/fonts/truetype" documents="$work/documentos" output status
  mkdir -p "$fonts_dir" "$documents"
  ln -s /usr/share/fonts/truetype/roboto "$fonts_dir/roboto"
  output="$(VELMORA_DOCUMENTS_DIR="$documents" "$root/usr/bin/velmora" --self-test 2>&1)"
  status=$?
  echo "$output"
  if ! grep -q "^ok      fontes dos documentos: $root/" <<<"$output"; then
    echo "as fontes não vieram do pacote"
    status=1
  fi
  return "$status"
}

check "desktop-file-validate" desktop-file-validate "${desktop_files[@]}"
check "entrada do menu: programa e ícones" entry_points_at_installed_files
check "appstreamcli validate --no-net" appstreamcli validate --no-net "${metainfo_files[@]}"
check "lintian" run_lintian
check "autoteste do programa desempacotado" self_test_of_unpacked_program

if [ "${#failures[@]}" -gt 0 ]; then
  echo "Falhou: ${failures[*]}"
  exit 1
fi
echo "Pacote verificado: $deb"
