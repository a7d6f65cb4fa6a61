#!/usr/bin/env bash
# Runs the layout check (or any program of it) on the screen that QUANDRELL_LAYOUT_SCREEN names.
# "WxH" is a screen of that size with no panel: as it stands (offscreen, where Qt makes the
# screen itself) unless --xvfb asks for a virtual X server. "WxH-P" is a screen with a desktop
# panel P pixels high along its bottom edge: the offscreen platform knows no panels (its screen's
# available area is the whole screen), so such a run always goes to a virtual X server of that
# size, whose work area (_NET_WORKAREA on the root window, as a window manager publishes it and
# Qt reads it) leaves the panel out. Listing the tests (--gtest_list_tests) needs no screen.
# Exit 77 (skipped) when the X server or xprop is missing.
#   run_layout_screen.sh [--xvfb] PROGRAM ARGUMENTS...
set -euo pipefail
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi
screen=${QUANDRELL_LAYOUT_SCREEN:-1366x768}
[[ $screen =~ ^([0-9]+)x([0-9]+)(-([0-9]+))?$ ]] || { echo "no screen size: $screen"; exit 1; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} panel=${BASH_REMATCH[4]:-0}
for argument in "$@"; do
  [ "$argument" = "--gtest_list_tests" ] && exec "$@"
done
[ "$panel" -gt 0 ] && xvfb=1
[ "$xvfb" = 1 ] || exec "$@"
for tool in xvfb-run xprop; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
# -noreset: the server keeps the root window's properties when xprop, its first client, leaves.
exec xvfb-run -a -s "-screen 0 ${width}x${height}x24 -noreset" env QT_QPA_PLATFORM=xcb \
  bash -c 'xprop -root -f _NET_WORKAREA 32cccc -set _NET_WORKAREA "0, 0, $1, $2" && shift 2 && exec "$@"' \
  _ "$width" "$((height - panel))" "$@"
