#!/usr/bin/env bash
# Runs the tool-window screenshot test on a virtual X server (the X platform, not offscreen), so
# that the saved pictures show the marker table, the colour legend and the angle ruler as the
# window system draws them, and checks that the three pictures were written.
# Exit 77 (skipped) without xvfb-run.
#   run_tools_on_xvfb.sh TEST_BINARY SCREENSHOT_DIR
set -euo pipefail
binary=$1 shots=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
mkdir -p "$shots"
rm -f "$shots"/frmViewMarker-xvfb.png "$shots"/frmViewColorProperty-xvfb.png "$shots"/frmServiceLineka-xvfb.png
xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "$binary" --gtest_filter='ToolScreenshots.*'
for name in frmViewMarker frmViewColorProperty frmServiceLineka; do
  [ -s "$shots/$name-xvfb.png" ] || { echo "no screenshot $name-xvfb.png"; exit 1; }
done
