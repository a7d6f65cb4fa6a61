#!/usr/bin/env bash
# Runs the layout check on a virtual X server of each screen size (the X platform, not
# offscreen), so that the pictures it saves show every window and dialog with its frame as the
# window system draws it, and checks that a picture of each set-up dialog and view was written.
# Exit 77 (skipped) without xvfb-run.
#   run_layout_on_xvfb.sh TEST_BINARY SCREENSHOT_DIR SCREEN...   (SCREEN: 1366x768 ...)
set -euo pipefail
binary=$1 shots=$2
shift 2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
missing=0
for screen in "$@"; do
  dir=$shots/$screen
  mkdir -p "$dir"
  rm -f "$dir"/*-xvfb.png
  xvfb-run -a -s "-screen 0 ${screen}x24" env QT_QPA_PLATFORM=xcb QUANDRELL_LAYOUT_SCREEN="$screen" \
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
