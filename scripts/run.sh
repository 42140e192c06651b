#!/usr/bin/env bash
# Builds the native Linux program when it is out of date and starts it: on the current X display
# when there is one, otherwise on a virtual Xvfb display of RZ_SCREEN pixels (default 1920x1080),
# where it saves a screenshot once both windows are up and keeps running until the program ends
# or Ctrl-C. The Windows program runs under Wine with scripts/run-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
screen=${RZ_SCREEN:-1920x1080}

bash scripts/setup-debian.sh

cmake --preset linux >/dev/null
cmake --build --preset linux
program=$root/build/linux/app/reruzere
log=$root/build/reruzere.log

xvfb_pid=""
program_pid=""

# Ends what this script started: the program, and Xvfb when it made one.
# shellcheck disable=SC2317  # called by the EXIT trap
stop() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop EXIT
trap 'exit 130' INT TERM

# shellcheck source=display.sh
source scripts/display.sh

if [ -n "${DISPLAY:-}" ] && xwininfo -root >/dev/null 2>&1; then
  virtual=false
else
  virtual=true
  mkdir -p "$root/build"
  start_xvfb "$screen" "$root/build/xvfb.log"
  xsetroot -solid '#2f4f6f'
fi

"$program" >>"$log" 2>&1 &
program_pid=$!

if $virtual; then
  shot=$root/build/screenshot.png
  if wait_for 30 panel_shown; then
    sleep 0.5
    # A true read of the screen: what shows through the overlay's see-through pixels included.
    screen_picture "$shot"
    echo "Running on virtual display $DISPLAY ($screen); screenshot: $shot"
  else
    echo "The program's windows did not appear within 30 s; see build/reruzere.log" >&2
  fi
  echo "Press Ctrl-C to stop."
fi

status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
