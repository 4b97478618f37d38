#!/bin/sh
# Draws the program's picture, a red seven-segment "8." on a dark tile, in a 48-unit square:
# once as SVG (the scalable icon) and once per size with ImageMagick's drawing commands.
# Run it after changing the drawing and commit what it writes.
set -eu
cd "$(dirname "$0")"

# Segment outlines as "x,y x,y ..." lists.
seg_h() { # horizontal segment centred on y
    y=$1
    echo "13,$y 15.5,$((y - 3)).5 28.5,$((y - 3)).5 31,$y 28.5,$((y + 2)).5 15.5,$((y + 2)).5"
}
seg_v() { # vertical segment centred on x, from y0 to y1
    x=$1 y0=$2 y1=$3
    echo "$x,$y0 $x.5,$((y0 + 2)).5 $x.5,$((y1 - 3)).5 $x,$y1 $((x - 3)).5,$((y1 - 3)).5 $((x - 3)).5,$((y0 + 2)).5"
}
segments="$(seg_h 9)
$(seg_h 24)
$(seg_h 39)
$(seg_v 12 10 23)
$(seg_v 12 25 38)
$(seg_v 32 10 23)
$(seg_v 32 25 38)"
tile=1c1c1c tile_edge=3a3a3a lit=ff2a1a lit_edge=ff8a70

{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
    echo "  <rect x=\"1.5\" y=\"1.5\" width=\"45\" height=\"45\" rx=\"7\" fill=\"#$tile\" stroke=\"#$tile_edge\"/>"
    echo "  <g fill=\"#$lit\" stroke=\"#$lit_edge\" stroke-width=\"0.5\">"
    echo "$segments" | while read -r points; do
        echo "    <polygon points=\"$points\"/>"
    done
    echo '    <circle cx="38.5" cy="38.5" r="2.8"/>'
    echo '  </g>'
    echo '</svg>'
} >icons/com.tandrel.Quorvane.svg

render() { # size output
    scale=$(awk "BEGIN { print $1 / 48 }")
    mvg="scale $scale,$scale fill #$tile stroke #$tile_edge stroke-width 1 roundrectangle 1.5,1.5 46.5,46.5 7,7 fill #$lit stroke #$lit_edge stroke-width 0.5"
    mvg="$mvg $(echo "$segments" | sed 's/^/polygon /' | tr '\n' ' ') circle 38.5,38.5 41.3,38.5"
    convert -size "$1x$1" xc:none -draw "$mvg" -strip -define png:exclude-chunks=date,time \
        "PNG32:$2"
}
render 48 sevensegred48.png
for size in 16 24 32 48 64 128 256; do
    render "$size" "icons/com.tandrel.Quorvane-$size.png"
done
