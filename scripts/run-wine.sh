#!/usr/bin/env bash
# Builds the Windows executable when it is out of date and starts it under Wine: on the current
# X display when there is one, otherwise on a virtual Xvfb display of RZ_SCREEN pixels (default
# 1920x1080), where it saves a screenshot once the windows are up and keeps running until the
# program ends or Ctrl-C. Wine's prefix lives in build/wineprefix and is made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
screen=${RZ_SCREEN:-1920x1080}

bash scripts/setup-debian.sh

cmake --preset windows >/dev/null
cmake --build --preset windows
exe=$root/build/windows/app/Reruzere.exe

export WINEPREFIX=$root/build/wineprefix WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
log=$root/build/wine.log

xvfb_pid=""
wine_pid=""

# Ends what this script started: the program, and on a virtual display also the prefix's
# Wine server and Xvfb.
# shellcheck disable=SC2317  # called by the EXIT trap
stop() {
  if [ -n "$wine_pid" ]; then kill "$wine_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    wineserver -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop EXIT
trap 'exit 130' INT TERM

# shellcheck source=display.sh
source scripts/display.sh

# shellcheck disable=SC2317  # called through wait_for
screen_still() {
  local before
  before=$(screen_picture ppm:- | md5sum)
  sleep 0.3
  [ "$before" = "$(screen_picture ppm:- | md5sum)" ]
}

if [ -n "${DISPLAY:-}" ] && xwininfo -root >/dev/null 2>&1; then
  virtual=false
else
  virtual=true
  mkdir -p "$root/build"
  start_xvfb "$screen" "$root/build/xvfb.log"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix build/wineprefix (once)..."
  wineboot -i >>"$log" 2>&1
  wineserver -w
fi

# Wine's helper processes inherit the program's output, so it goes to a file, not a pipe.
wine "$exe" >>"$log" 2>&1 &
wine_pid=$!

if $virtual; then
  shot=$root/build/screenshot.png
  if wait_for 60 panel_shown; then
    wait_for 15 screen_still || true  # a picture of a still-changing screen beats none
    screen_picture "$shot"
    echo "Running on virtual display $DISPLAY ($screen); screenshot: $shot"
  else
    echo "The program's windows did not appear within 60 s; see build/wine.log" >&2
  fi
  echo "Press Ctrl-C to stop."
fi

status=0
wait "$wine_pid" || status=$?
wine_pid=""
exit "$status"
