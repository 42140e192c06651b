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
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # called by the EXIT trap
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
xsetroot -solid '#2f4f6f'

# The overlay's centre on this screen is (640, 512): the star goes there, its shadow a little off.
convert -size 420x420 xc:'#08080d' -fill '#e6e0d0' -draw 'circle 210,210 210,130' \
  -fill '#5a5850' -draw 'circle 210,210 210,150' -fill '#e6e0d0' -draw 'circle 210,210 210,160' \
  -fill '#08080d' -draw 'circle 216,205 216,175' -blur 0x4 -attenuate 0.25 +noise Gaussian "$work/star.png"
display -geometry +430+302 -borderwidth 0 -title star "$work/star.png" &
pids+=($!)
for _ in $(seq 100); do xdotool search --name '^star$' >/dev/null 2>&1 && break; sleep 0.1; done

build/linux/app/reruzere &
pids+=($!)
for _ in $(seq 100); do xdotool search --name '^Control Panel$' >/dev/null 2>&1 && break; sleep 0.1; done
# "Show" in the markers' group: the panel stands at (680, 343) on this screen.
xdotool mousemove 1255 403 click 1
sleep 1
import -window root -crop 1140x520+180+220 +repage "$root/docs/linux.png"
echo "$root/docs/linux.png"
