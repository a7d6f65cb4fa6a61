#!/usr/bin/env bash
# Starts the program on a virtual X server with the 48-pole coil record on its command line (the
# signal window maximised by the record's layout), opens one rotor-shape view as the user does
# (its View key: it opens maximised over the maximised window), saves a picture of the screen for
# review, and checks that the view was drawn: each colour named covers at least its number of
# pixels on the screen. The diagram shows its limit lines and the spectrum its values. Exit 77
# (skipped) without xvfb-run, xdotool or ImageMagick.
#   run_rotor_views_on_xvfb.sh PROGRAM WORKDIR SCREENSHOT QDLFORMAT_DIR KEY COLOUR:PIXELS...
set -euo pipefail
program=$1 work=$2 shot=$3 formats=$4 key=$5
shift 5
for tool in xvfb-run xdotool import convert; do
  command -v $tool >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" "$(dirname "$shot")"
python3 "$(dirname "$0")/make_coil_record.py" "$formats" "$work/coil48.qdl"
# A settings file of this run's own (a left-over copy of the program holds only its own).
ini=$(mktemp "$work/q-XXXXXX.ini")
printf '[Config]\nGoodRun=1\nAdvice=False\n[FormaRotor]\nDiagramaViewScale=True\nSpectrFormsValue=True\n' >"$ini"
"$(dirname "$0")/../../support/run_on_xvfb.sh" "$program" "$work/coil48.qdl" "$key" "$shot" "$ini" "$work"
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
status=0
for wanted in "$@"; do
  colour=${wanted%%:*} least=${wanted##*:}
  n=$(convert "$shot" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:round(mean*w*h)]' info:)
  echo "$colour pixels: $n (at least $least)"
  [ "$n" -ge "$least" ] || status=1
done
[ $status -eq 0 ] || { echo "$key did not show its view"; cat "$work/boxes.txt" 2>/dev/null; }
exit $status
