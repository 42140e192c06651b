# shellcheck shell=bash
# Shared by the scripts that show the program: waiting, a virtual display of their own, a true
# picture of the screen, and running the program as run.sh and run-wine.sh do. Sourced; the script
# that sources it stops what it started itself, or lets show_program do it.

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

# Starts Xvfb with a screen of $1 (WIDTHxHEIGHT), its log in $2, and exports DISPLAY; its PID is
# left in xvfb_pid. Xvfb picks a free display itself and writes its number; -noreset keeps the
# root window's contents when the last client goes.
start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${1}x24" -noreset -nolisten tcp >"$display_file" 2>"$2" &
  xvfb_pid=$!
  wait_for 30 test -s "$display_file" || { echo "Xvfb did not start; see $2" >&2; rm -f "$display_file"; return 1; }
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
  rm -f "$display_file"
}

# For the scripts that take the README's pictures: a working folder $work, a virtual display of $1
# (WIDTHxHEIGHT), and an EXIT trap that ends what the script adds to pids, last started first and
# Xvfb last, so that nothing loses its display while it runs, then removes the folder.
start_picture_display() {
  work=$(mktemp -d)
  pids=()
  trap stop_picture_display EXIT
  start_xvfb "$1" "$work/xvfb.log"
  pids+=("$xvfb_pid")
}

# shellcheck disable=SC2317  # called by start_picture_display's EXIT trap
stop_picture_display() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}

# Writes what the screen shows to $1. Reading the root window itself matters: a tool that rebuilds
# the picture window by window draws the overlay's see-through pixels black.
screen_picture() { import -silent -window root "$1"; }

# shellcheck disable=SC2317  # called through wait_for
panel_shown() { xdotool search --onlyvisible --name '^Control Panel$' >/dev/null 2>&1; }

# Two pictures of the screen a moment apart are the same.
# shellcheck disable=SC2317  # called through wait_for
screen_still() {
  local before
  before=$(screen_picture ppm:- | md5sum)
  sleep 0.3
  [ "$before" = "$(screen_picture ppm:- | md5sum)" ]
}

# Runs the command after $1 (the log its output goes to) and returns its exit code when it ends:
# on the current X display when there is one, otherwise on a virtual display of RZ_SCREEN pixels
# (default 1920x1080), where a screenshot is saved beside the log once the panel is up and the
# screen still, and the program runs until it ends or Ctrl-C. On the way out it ends the program,
# then, on a virtual display, whatever the caller's stop_helpers ends, then Xvfb.
show_program() {
  local log=$1 screen=${RZ_SCREEN:-1920x1080} virtual=false status=0
  shift
  xvfb_pid=""
  program_pid=""
  trap stop_shown EXIT
  trap 'exit 130' INT TERM
  if ! { [ -n "${DISPLAY:-}" ] && xwininfo -root >/dev/null 2>&1; }; then
    virtual=true
    start_xvfb "$screen" "$(dirname "$log")/xvfb.log"
    xsetroot -solid '#2f4f6f'
  fi
  "$@" >>"$log" 2>&1 &
  program_pid=$!
  if $virtual; then
    local shot
    shot="$(dirname "$log")/screenshot.png"
    if wait_for 60 panel_shown; then
      wait_for 15 screen_still || true  # a picture of a still-changing screen beats none
      # A true read of the screen: what shows through the overlay's see-through pixels included.
      screen_picture "$shot"
      echo "Running on virtual display $DISPLAY ($screen); screenshot: $shot"
    else
      echo "The program's windows did not appear within 60 s; see $log" >&2
    fi
    echo "Press Ctrl-C to stop."
  fi
  wait "$program_pid" || status=$?
  program_pid=""
  return "$status"
}

# shellcheck disable=SC2317  # called by show_program's EXIT trap
stop_shown() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then
    if declare -F stop_helpers >/dev/null; then stop_helpers; fi
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
