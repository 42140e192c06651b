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

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# shellcheck disable=SC2317  # called through wait_for
panel_shown() { xdotool search --onlyvisible --name '^Control Panel$' >/dev/null 2>&1; }

if [ -n "${DISPLAY:-}" ] && xwininfo -root >/dev/null 2>&1; then
  virtual=false
else
  virtual=true
  display_file=$root/build/xvfb.display
  mkdir -p "$root/build"
  : >"$display_file"
  # Xvfb picks a free display itself and writes its number; -noreset keeps the root window's
  # contents when the last client goes.
  Xvfb -displayfd 1 -screen 0 "${screen}x24" -noreset -nolisten tcp \
    >"$display_file" 2>"$root/build/xvfb.log" &
  xvfb_pid=$!
  wait_for 30 test -s "$display_file" || { echo "Xvfb did not start; see build/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
  xsetroot -solid '#2f4f6f'
fi

"$program" >>"$log" 2>&1 &
program_pid=$!

if $virtual; then
  shot=$root/build/screenshot.png
  if wait_for 30 panel_shown; then
    sleep 0.5
    # A true read of the screen: what shows through the overlay's see-through pixels included.
    import -window root "$shot"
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
