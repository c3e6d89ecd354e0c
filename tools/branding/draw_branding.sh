#!/usr/bin/env bash
# Draws the branding pictures into assets/branding/ with ImageMagick 6 (convert):
#   inicial_desktop.png  splash picture, shown centred at natural size on 0xFF031B3D
#   horizonatal2.png     horizontal logo for the dark-blue top bar (white, transparent)
# Everything is drawn at 4x and scaled down, which gives clean anti-aliased edges.
# Then renders the application icon, assets/icons/velmora.svg (the same mark, drawn by hand), into
# the PNG sizes the desktop menus use, assets/icons/velmora_<size>.png, with rsvg-convert.
# Usage: tools/branding/draw_branding.sh   (from anywhere)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/assets/branding"
FONTS="${VELMORA_ROBOTO_DIR:-/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF}"
BOLD="$FONTS/Roboto-Bold.ttf"
REGULAR="$FONTS/Roboto-Regular.ttf"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

SS=4                      # supersampling factor
NAVY="#031B3D"            # splash and top-bar background
BLUE_LIGHT="#2FA6EE"      # mark gradient, top-left
BLUE_DARK="#0866A8"       # mark gradient, bottom-right (around the seed 0xFF087CC1)
MINT="#54D6A4"            # accent: the secondary colour of the dark theme
TAGLINE="#A9C4E4"

mkdir -p "$OUT"

# The mark's geometry on a square of side $1 (already multiplied by SS): a rounded tile with a
# "V" drawn as one thick round-capped stroke, and a small accent dot above its vertex.
tile_radius() { echo $(($1 * 24 / 100)); }
v_path() {
    local s=$1
    echo "polyline $((s * 28 / 100)),$((s * 34 / 100)) $((s * 50 / 100)),$((s * 72 / 100)) $((s * 72 / 100)),$((s * 34 / 100))"
}
v_width() { echo $(($1 * 11 / 100)); }
dot() {
    local s=$1
    local cx=$((s * 50 / 100)) cy=$((s * 33 / 100)) r=$((s * 7 / 100))
    echo "circle $cx,$cy $((cx + r)),$cy"
}

# Colour mark: blue gradient tile, white V, mint dot.  $1 = side in final pixels, $2 = output.
colour_mark() {
    local s=$(($1 * SS)) out=$2
    local r
    r=$(tile_radius "$s")
    convert -size "${s}x${s}" -define gradient:angle=135 "gradient:${BLUE_LIGHT}-${BLUE_DARK}" \
        \( -size "${s}x${s}" xc:black -fill white -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \) \
        -alpha off -compose CopyOpacity -composite \
        -compose Over -fill none -stroke white -strokewidth "$(v_width "$s")" \
        -draw "stroke-linecap round stroke-linejoin round $(v_path "$s")" \
        -stroke none -fill "$MINT" -draw "$(dot "$s")" \
        "$out"
}

# White mark: white tile with the V and the dot cut out, so the bar colour shows through.
white_mark() {
    local s=$(($1 * SS)) out=$2
    local r
    r=$(tile_radius "$s")
    convert -size "${s}x${s}" xc:none -fill white -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \
        \( -size "${s}x${s}" xc:none -fill none -stroke black -strokewidth "$(v_width "$s")" \
           -draw "stroke-linecap round stroke-linejoin round $(v_path "$s")" \
           -stroke none -fill black -draw "$(dot "$s")" \) \
        -compose DstOut -composite "$out"
}

# --- Splash: 720x420, mark above the word, tagline below, on the splash background. ---
W=720 H=420
colour_mark 116 "$WORK/mark.png"
convert -background none -fill white -font "$BOLD" -pointsize $((76 * SS)) -kerning $((-1 * SS)) \
    label:Velmora -trim +repage "$WORK/word.png"
convert -background none -fill "$TAGLINE" -font "$REGULAR" -pointsize $((21 * SS)) -kerning $((1 * SS / 2)) \
    label:"Orçamentos, recibos e promissórias" -trim +repage "$WORK/tagline.png"

mark_h=$(identify -format %h "$WORK/mark.png")
word_h=$(identify -format %h "$WORK/word.png")
tag_h=$(identify -format %h "$WORK/tagline.png")
gap1=$((30 * SS)) gap2=$((26 * SS))
block=$((mark_h + gap1 + word_h + gap2 + tag_h))
top=$(((H * SS - block) / 2))
rule_y=$((top + mark_h + gap1 + word_h + gap2 / 2))

convert -size "$((W * SS))x$((H * SS))" "xc:$NAVY" \
    "$WORK/mark.png" -gravity North -geometry "+0+$top" -composite \
    "$WORK/word.png" -gravity North -geometry "+0+$((top + mark_h + gap1))" -composite \
    -gravity NorthWest -fill "$MINT" \
    -draw "roundrectangle $((W * SS / 2 - 20 * SS)),$((rule_y - SS)) $((W * SS / 2 + 20 * SS)),$((rule_y + SS)) $SS,$SS" \
    "$WORK/tagline.png" -gravity North -geometry "+0+$((top + mark_h + gap1 + word_h + gap2))" -composite \
    -resize "${W}x${H}" -strip "PNG32:$OUT/inicial_desktop.png"

# --- Horizontal logo: 360x96, white mark and word on transparent. ---
W=360 H=96
white_mark 64 "$WORK/white_mark.png"
convert -background none -fill white -font "$BOLD" -pointsize $((58 * SS)) -kerning $((-1 * SS / 2)) \
    label:Velmora -trim +repage "$WORK/word_small.png"
mark_h=$(identify -format %h "$WORK/white_mark.png")
word_w=$(identify -format %w "$WORK/word_small.png")
word_h=$(identify -format %h "$WORK/word_small.png")
# Mark and word centred as one group, so the picture has equal side margins.
gap=$((18 * SS))
mark_x=$(((W * SS - mark_h - gap - word_w) / 2))
word_x=$((mark_x + mark_h + gap))
convert -size "$((W * SS))x$((H * SS))" xc:none \
    "$WORK/white_mark.png" -gravity NorthWest -geometry "+$mark_x+$(((H * SS - mark_h) / 2))" -composite \
    "$WORK/word_small.png" -gravity NorthWest -geometry "+$word_x+$(((H * SS - word_h) / 2))" -composite \
    -resize "${W}x${H}" -strip "PNG32:$OUT/horizonatal2.png"

echo "wrote $OUT/inicial_desktop.png and $OUT/horizonatal2.png"

# --- Application icon: the SVG is the source; the PNGs are what menus without SVG support show. ---
ICONS="$ROOT/assets/icons"
for size in 16 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" "$ICONS/velmora.svg" -o "$WORK/icon.png"
    convert "$WORK/icon.png" -strip "PNG32:$ICONS/velmora_$size.png"
done
echo "wrote $ICONS/velmora_{16..512}.png"
