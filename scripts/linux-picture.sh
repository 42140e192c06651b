#!/usr/bin/env bash
# Takes the README's picture of the native program, docs/linux.png: on a virtual display with no
# window manager, a camera-like picture of a defocused star (a bright ring around the dark shadow
# of the secondary mirror, slightly off centre, drawn here with ImageMagick) is shown in a window
# beneath the overlay; the markers are shown, and the screen is read from the root window, so the
# picture shows through the overlay's see-through pixels as it does on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null
# shellcheck source=display.sh
source scripts/display.sh
start_picture_display 1920x1080
xsetroot -solid '#2f4f6f'

# The overlay's centre on this screen is (960, 540): the star goes there, its shadow a little off.
convert -size 420x420 xc:'#08080d' -fill '#e6e0d0' -draw 'circle 210,210 210,130' \
  -fill '#5a5850' -draw 'circle 210,210 210,150' -fill '#e6e0d0' -draw 'circle 210,210 210,160' \
  -fill '#08080d' -draw 'circle 216,205 216,175' -blur 0x4 -attenuate 0.25 +noise Gaussian "$work/star.png"
display -geometry +750+330 -borderwidth 0 -title star "$work/star.png" &
pids+=($!)
wait_for 10 xdotool search --name '^star$' >/dev/null 2>&1

build/linux/app/reruzere &
pids+=($!)
wait_for 10 panel_shown
# "Show" in the markers' group: the panel stands at (1000, 371) on this screen.
xdotool mousemove 1575 431 click 1
sleep 1
import -silent -window root -crop 1060x470+590+310 +repage "$root/docs/linux.png"
echo "$root/docs/linux.png"
