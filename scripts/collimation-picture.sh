#!/usr/bin/env bash
# Takes the README's picture of the program measuring, docs/collimation.png: on a virtual display
# with no window manager, the X11 probe's synthetic defocused star (its shadow 3 px right and 2 px
# up of the disc's centre) lies beneath the overlay's circles; the panel is moved above them, as a
# user would put it, F2 opens the Collimation window beside it, and the shadow then comes closer
# to the middle in steps, as when a screw is turned. The screen is read from the
# root window, so the star shows through the overlay's see-through pixels as it does on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target rz_x11_probe >/dev/null
# shellcheck source=display.sh
source scripts/display.sh
start_picture_display 1920x1080
xsetroot -solid '#141414'  # the star's sky

# The circles' centre on this screen is (960, 540); the star's disc, 72 px in radius, goes there.
# It shows for as long as its input stays open.
mkfifo "$work/donut.in"
build/native/tests/e2e/x11/rz_x11_probe donut 870 450 180 180 3 -2 <"$work/donut.in" >"$work/donut.txt" &
pids+=($!)
exec 3>"$work/donut.in"
wait_for 10 grep -q ready "$work/donut.txt"

build/linux/app/reruzere &
pids+=($!)
wait_for 10 panel_shown
panel=$(xdotool search --onlyvisible --name '^Control Panel$')
xdotool windowmove "$panel" 480 180
sleep 0.5
# "Show" in the markers' group shows the screw markers; F2 opens the Collimation window.
xdotool mousemove $((480 + 578)) $((180 + 56)) click 1
xdotool key F2
wait_for 10 xdotool search --onlyvisible --name "^Collimation: " >/dev/null
# A screw turned the right way in steps: the shadow comes closer to the middle, and the plot shows it.
for offset in "2.5 -1.7" "2 -1.3" "1.5 -1" "1 -0.7"; do
  sleep 2
  echo "$offset" >&3
done
sleep 3  # two seconds of readings for the steady figures
import -silent -window root -crop 920x720+470+170 +repage "$root/docs/collimation.png"
echo "$root/docs/collimation.png"
