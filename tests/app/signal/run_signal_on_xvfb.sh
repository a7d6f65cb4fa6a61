#!/usr/bin/env bash
# Starts the program on a virtual X server with a 32-channel record on its command line, opens
# the signal window as the user does (F5), saves a picture of the screen for review, and checks
# that the window was open: its unload, at the program's close, stores the zero lines of the
# channels it showed. Exit 77 (skipped) without xvfb-run, xdotool or ImageMagick's import.
#   run_signal_on_xvfb.sh PROGRAM WORKDIR SCREENSHOT QDLFORMAT_DIR
set -euo pipefail
program=$1 work=$2 shot=$3 formats=$4
for tool in xvfb-run xdotool import; do
  command -v $tool >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" "$(dirname "$shot")"
python3 "$(dirname "$0")/make_screenshot_record.py" "$formats" "$work/32channels.qdl"
# A settings file of this run's own: a copy of the program left over from an earlier run (a
# killed test) holds the single-instance lock of its own settings file only.
ini=$(mktemp "$work/q-XXXXXX.ini")
printf '[Config]\nGoodRun=1\nAdvice=False\n' >"$ini"
"$(dirname "$0")/../../support/run_on_xvfb.sh" "$program" "$work/32channels.qdl" F5 "$shot" "$ini" "$work"
# The signal window stored the zero lines it placed for the 32 shown channels when it closed.
grep -q '^ChannelY32=' "$ini" || { echo "the signal window was not open"; cat "$work/boxes.txt" 2>/dev/null; exit 1; }
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
