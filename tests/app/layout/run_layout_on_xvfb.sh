#!/usr/bin/env bash
# Runs the layout check on a virtual X server of each screen size (the X platform, not
# offscreen), so that the pictures it saves show every window and dialog with its frame as the
# window system draws it, and checks that a picture of each set-up dialog and view was written.
# A screen with a desktop panel ("1280x720-30") keeps its panel (run_layout_screen.sh).
# Exit 77 (skipped) without xvfb-run or xprop.
#   run_layout_on_xvfb.sh TEST_BINARY SCREENSHOT_DIR SCREEN...   (SCREEN: 1366x768 1280x720-30 ...)
set -euo pipefail
binary=$1 shots=$2
shift 2
here=$(dirname "$0")
for tool in xvfb-run xprop; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
missing=0
for screen in "$@"; do
  dir=$shots/${screen%-*}
  mkdir -p "$dir"
  rm -f "$dir"/*-xvfb.png
  QUANDRELL_LAYOUT_SCREEN="$screen" "$here/run_layout_screen.sh" --xvfb \
    "$binary" --gtest_filter='LayoutScreen.*:MessageBoxes.*:ProgramLayout.EveryRegistered*:ProgramLayout.EveryOther*:ProgramLayout.TheCalibration*'
  for name in frmMain frmSetupChannels frmSetupObject frmSetupRec frmSetupProbe frmSetupFilter \
      frmSetupSpectrumAnalyser frmSetupOtmetchick frmSetupVertuschka frmConfig frmSetupParameters \
      frmSetupColorType frmSetupFormaRotorSpicaView frmSetupLine frmSetupRemarks \
      frmViewSignal frmViewSpectr frmViewSpectrum frmViewTraectoria frmViewFormaRotor \
      frmViewFormaRotorDiagram frmViewFormaRotorSpectr frmViewParameters frmViewTable \
      frmPluginAF frmPluginVodovod frmViewConsole MessageBox-2 frmSetupChannels-calibration-1; do
    [ -s "$dir/$name-xvfb.png" ] || { echo "no screenshot $screen/$name-xvfb.png"; missing=1; }
  done
done
exit $missing
