#!/usr/bin/env bash
# Regenerates everything in assets/ except README.md. The results are committed, so a build never
# runs this; run it after changing tools/gen_assets.py or tools/assetgen/.
#
# Debian packages used (installed when missing, needs root or sudo):
#   python3            draws the images and synthesises the sounds (standard library only)
#   vorbis-tools       oggenc: encodes the background track to Ogg Vorbis
#   fonts-dejavu-core  DejaVu Sans Bold, copied as the HUD font, and its copyright file
#
# Every step uses fixed seeds and fixed settings, so two runs write the same bytes
# (given the same oggenc and libvorbis versions).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets"

FONT_PACKAGE=fonts-dejavu-core
FONT_FILE=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
OGG_SERIAL=1263227470     # fixed Ogg stream serial: oggenc picks a random one otherwise
OGG_QUALITY=2             # about 40 kbit/s for this mono 22.05 kHz track

need=()
command -v python3 >/dev/null || need+=(python3)
command -v oggenc >/dev/null || need+=(vorbis-tools)
[ -f "$FONT_FILE" ] && [ -f "/usr/share/doc/$FONT_PACKAGE/copyright" ] || need+=("$FONT_PACKAGE")
if [ ${#need[@]} -gt 0 ]; then
    echo "installing: ${need[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$out"
PYTHONDONTWRITEBYTECODE=1 python3 "$root/tools/gen_assets.py" "$out" "$tmp/music.wav"
oggenc -Q -q "$OGG_QUALITY" -s "$OGG_SERIAL" -o "$out/music.ogg" "$tmp/music.wav"
echo "music.ogg"

cp "$FONT_FILE" "$out/hud.ttf"
cp "/usr/share/doc/$FONT_PACKAGE/copyright" "$out/hud.LICENSE"
echo "hud.ttf, hud.LICENSE (from $FONT_PACKAGE)"

du -cb "$out"/* | tail -n 1 | awk '{ printf "assets: %d bytes in total\n", $1 }'
