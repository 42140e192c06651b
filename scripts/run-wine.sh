#!/usr/bin/env bash
# Builds the Windows executable when it is out of date and starts it under Wine: on the current
# X display when there is one, otherwise on a virtual Xvfb display of RZ_SCREEN pixels (default
# 1920x1080), where it saves a screenshot once the windows are up and keeps running until the
# program ends or Ctrl-C. Wine's prefix lives in build/wineprefix and is made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The prefix is made on the display the program will use; its output joins the program's log.
start_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i
    wineserver -w
  fi
  exec wine "$PWD/build/windows/app/Reruzere.exe"
}
# A virtual display's Wine server goes with it.
# shellcheck disable=SC2317  # called by show_program's EXIT trap
stop_helpers() { wineserver -k 2>/dev/null || true; }

[ -f "$WINEPREFIX/system.reg" ] || echo "Making the Wine prefix build/wineprefix (once)..."
mkdir -p build
# shellcheck source=display.sh
source scripts/display.sh
# Wine's helper processes inherit the program's output, so it goes to a file, not a pipe.
show_program "$PWD/build/wine.log" start_wine
