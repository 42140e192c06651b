#!/usr/bin/env bash
# Builds the native Linux program when it is out of date and starts it: on the current X display
# when there is one, otherwise on a virtual Xvfb display of RZ_SCREEN pixels (default 1920x1080),
# where it saves a screenshot once both windows are up and keeps running until the program ends
# or Ctrl-C. The Windows program runs under Wine with scripts/run-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh
cmake --preset linux >/dev/null
cmake --build --preset linux

mkdir -p build
# shellcheck source=display.sh
source scripts/display.sh
show_program "$PWD/build/reruzere.log" "$PWD/build/linux/app/reruzere"
