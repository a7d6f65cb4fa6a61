#!/usr/bin/env bash
# Runs the layout check on a virtual X server (the X platform, not offscreen), so that the
# pictures it saves show every window and dialog with its frame as the window system draws it,
# and checks that a picture of each set-up dialog and view was written.
# Exit 77 (skipped) without xvfb-run.
#   run_layout_on_xvfb.sh TEST_BINARY SCREENSHOT_DIR
set -euo pipefail
binary=$1 shots=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
mkdir -p "$shots"
rm -f "$shots"/*-xvfb.png
xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb "$binary" --gtest_filter='ProgramLayout.Every*'
missing=0
for name in frmMain frmSetupChannels frmSetupObject frmSetupRec frmSetupProbe frmSetupFilter \
    frmSetupSpectrumAnalyser frmSetupOtmetchick frmSetupVertuschka frmConfig frmSetupParameters \
    frmSetupColorType frmSetupFormaRotorSpicaView frmSetupLine frmSetupRemarks \
    frmViewSignal frmViewSpectr frmViewSpectrum frmViewTraectoria frmViewFormaRotor \
    frmViewFormaRotorDiagram frmViewFormaRotorSpectr frmViewParameters frmViewTable; do
  [ -s "$shots/$name-xvfb.png" ] || { echo "no screenshot $name-xvfb.png"; missing=1; }
done
exit $missing
