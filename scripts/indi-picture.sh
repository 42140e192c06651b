#!/usr/bin/env bash
# Takes the picture of the Collimation window measuring an INDI camera, help/indi.png: a real
# indiserver on a free loopback port with the CCD simulator serving a frame of our donut generator
# from a folder (its shadow 2.1 px right and 1.4 px up of the disc's centre), the native program
# started with --measure --source indi://... --expose 1, as a user at the telescope would, on a
# virtual display with no window manager; then Learn screws, so that the guidance's first step shows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup-debian.sh
cmake --preset native >/dev/null
cmake --build --preset native --target reruzere reruzere-sources rz_write_donut >/dev/null
# shellcheck source=display.sh
source scripts/display.sh
start_picture_display 1280x1024
xsetroot -solid '#141414'

mkdir "$work/frames"
build/native/tests/measure/rz_write_donut "$work/frames/donut.fits" 2.1 -1.4
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
setsid indiserver -p "$port" -r 0 indi_simulator_telescope indi_simulator_ccd >"$work/indiserver.log" 2>&1 &
server=$!
# The server and its drivers, as its process group (setsid made it the group's leader), first.
trap 'kill -- "-$server" 2>/dev/null || true; stop_picture_display' EXIT
set_prop() { indi_setprop -h 127.0.0.1 -p "$port" -t 5 "$1" >/dev/null 2>&1; }
wait_for 20 set_prop "Telescope Simulator.CONNECTION.CONNECT=On"
wait_for 20 set_prop "CCD Simulator.CONNECTION.CONNECT=On"
wait_for 20 set_prop "CCD Simulator.CCD_DIRECTORY_LOCATION.LOCATION=$work/frames"
set_prop "CCD Simulator.CCD_DIRECTORY_TOGGLE.INDI_ENABLED=On"

build/native/app/reruzere --measure --source "indi://127.0.0.1:$port/CCD Simulator" --expose 1 &
pids+=($!)
wait_for 30 xdotool search --onlyvisible --name "^Collimation: " >/dev/null
window=$(xdotool search --onlyvisible --name "^Collimation")
sleep 3  # frames for the steady figures
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key alt+l
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$root/help/indi.png"
echo "$root/help/indi.png"
