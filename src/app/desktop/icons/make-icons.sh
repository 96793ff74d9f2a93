#!/usr/bin/env bash
# Draws the application icon with ImageMagick: a sheet of table rows with one field picked out
# and a sparkle. Run by hand after changing the drawing; the PNGs are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
out=(-strip -depth 8 -define png:exclude-chunks=date,time)
"$convert" -size 256x256 xc:none \
  -fill '#1f5f7a' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill '#2c7fa3' -draw 'roundrectangle 8,8 247,200 44,44' \
  -fill '#1f5f7a' -draw 'rectangle 8,150 247,200' \
  -fill white -draw 'roundrectangle 40,52 216,212 12,12' \
  -fill '#cfe3ee' -draw 'roundrectangle 40,52 216,88 12,12' -draw 'rectangle 40,76 216,88' \
  -fill '#ffd54a' -draw 'rectangle 100,88 156,212' \
  -stroke '#9bb7c6' -strokewidth 3 \
  -draw 'line 40,88 216,88' -draw 'line 40,119 216,119' -draw 'line 40,150 216,150' \
  -draw 'line 40,181 216,181' -draw 'line 100,52 100,212' -draw 'line 156,52 156,212' \
  -stroke none -fill '#ffd54a' -draw 'polygon 206,10 216,38 244,48 216,58 206,86 196,58 168,48 196,38' \
  -fill white -draw 'polygon 206,28 211,43 226,48 211,53 206,68 201,53 186,48 201,43' \
  "${out[@]}" fieldtidy-256.png
for size in 16 24 32 48 64 128; do
  "$convert" fieldtidy-256.png -resize "${size}x${size}" "${out[@]}" "fieldtidy-$size.png"
done
