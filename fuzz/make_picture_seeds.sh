#!/usr/bin/env bash
# Writes the picture seeds in fuzz/picture_seeds: one small picture in every encoding that
# ImageMagick writes and the program reads, plus copies cut short. The tests load them as
# pictures written by another program, so the files are committed; run this again only to
# change them (the output depends on the ImageMagick version).
#
# The pictures are 13 x 7 pixels, so that every row of every depth needs padding:
#   ref20  20 colours (8-bit palette), ref16  16 colours (4-bit palette), bw  two colours (1-bit),
#   alpha  opaque, half transparent and fully transparent pixels over changing colours.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/picture_seeds
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ppm() {  # ppm NAME COLOURS: pixel (x, y) takes colour (x + 3y) mod COLOURS of a fixed list
    local name=$1 colours=$2
    local list=(255,255,255 0,0,0 200,30,40 30,160,60 20,60,200 250,220,40 120,60,150 0,180,190
        240,130,20 90,90,90 180,180,180 255,0,255 128,64,0 0,64,128 64,128,0 250,200,200
        100,0,0 0,100,0 0,0,100 230,230,250)
    { echo P3; echo 13 7; echo 255
      for y in $(seq 0 6); do for x in $(seq 0 12); do
          echo "${list[$(((x + 3 * y) % colours))]}" | tr , ' '
      done; done; } > "$name.ppm"
}
ppm ref20 20
ppm ref16 16
ppm bw 2
# RGBA: alpha 255 in the left five columns, 128 in the next three, 0 in the rest, where the
# colour under it is still the pattern's (a reader that drops alpha shows it).
{ echo P7; echo WIDTH 13; echo HEIGHT 7; echo DEPTH 4; echo MAXVAL 255; echo TUPLTYPE RGB_ALPHA
  echo ENDHDR; } > alpha.pam
for y in $(seq 0 6); do for x in $(seq 0 12); do
    a=255; ((x >= 5)) && a=128; ((x >= 8)) && a=0
    printf "\\x$(printf %02x $((x * 19)))\\x$(printf %02x $((y * 36)))\\x$(printf %02x $((255 - x * 9)))\\x$(printf %02x $a)"
done; done >> alpha.pam

convert ref20.ppm PNG24:"$out/ref20.png"
convert ref16.ppm PNG24:"$out/ref16.png"
convert bw.ppm PNG24:"$out/bw.png"
convert alpha.pam PNG32:"$out/alpha.png"
convert ref20.ppm -type TrueColor BMP3:"$out/bmp24.bmp"
convert ref20.ppm -type TrueColor BMP:"$out/bmp24-v5.bmp"
convert alpha.pam BMP:"$out/bmp32-alpha.bmp"
convert ref20.ppm -define bmp:subtype=RGB565 BMP:"$out/bmp16-565.bmp"
convert ref20.ppm -define bmp:subtype=RGB555 BMP:"$out/bmp16-555.bmp"
convert ref20.ppm -type Palette -compress None BMP3:"$out/bmp8.bmp"
convert ref20.ppm -type Palette -compress RLE BMP3:"$out/bmp8-rle.bmp"
convert ref16.ppm -type Palette BMP3:"$out/bmp4.bmp"
convert bw.ppm -type Bilevel BMP3:"$out/bmp1.bmp"
convert ref20.ppm GIF:"$out/ref20.gif"
convert alpha.pam ICO:"$out/alpha.ico"
convert ref20.ppm -colorspace Gray PNG:"$out/grey.png"
convert ref20.ppm -depth 16 PNG48:"$out/deep.png"
convert ref20.ppm -quality 95 -sampling-factor 1x1 JPEG:"$out/base.jpg"
convert ref20.ppm -quality 95 -sampling-factor 1x1 -interlace Plane JPEG:"$out/prog.jpg"

# Cut short inside the picture's data: the last rows (or scans, or blocks) are missing.
cut() { head -c "$2" "$out/$1" > "$out/cut-$1"; }
for f in bmp24.bmp bmp8.bmp bmp8-rle.bmp bmp16-565.bmp ref20.gif alpha.png base.jpg prog.jpg alpha.ico; do
    size=$(stat -c %s "$out/$f")
    cut "$f" $((size * 3 / 4))
done
