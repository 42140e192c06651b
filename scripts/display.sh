# Shared by the scripts that show the program: waiting, a virtual display of their own and a true
# picture of the screen. Sourced; the script that sources it stops what it started itself.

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

# Writes what the screen shows to $1. Reading the root window itself matters: a tool that rebuilds
# the picture window by window draws the overlay's see-through pixels black.
screen_picture() { import -silent -window root "$1"; }

# shellcheck disable=SC2317  # called through wait_for
panel_shown() { xdotool search --onlyvisible --name '^Control Panel$' >/dev/null 2>&1; }
