#!/usr/bin/env bash
# Starts the program on a virtual X server with the 48-pole coil record on its command line,
# opens a rotor-shape view as the user does (Ctrl+F5 the polar chart, Ctrl+F6 the diagram, Ctrl+F7
# the harmonic spectrum; the record's layout maximises the signal window, so the view opens
# maximised over it), saves a picture of the screen for review, and checks that the view was
# drawn: each colour named covers at least its number of pixels on the screen. By default the
# chart's: its form's level colours (pure red where the rotor bulges or is flattened by 9 %, pure
# green near pole 1). The diagram shows its limit lines, the spectrum its values. Exit 77
# (skipped) without xvfb-run, xdotool or ImageMagick.
#   run_forma_on_xvfb.sh PROGRAM WORKDIR SCREENSHOT QDLFORMAT_DIR [KEY COLOUR:PIXELS...]
set -euo pipefail
program=$1 work=$2 shot=$3 formats=$4
key=${5:-ctrl+F5}
shift $(($# < 5 ? $# : 5))
[ $# -gt 0 ] || set -- '#FF0000:50' '#00FF00:50'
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
  # Pixels of exactly that colour on the screenshot.
  n=$(convert "$shot" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:round(mean*w*h)]' info:)
  echo "$colour pixels: $n (at least $least)"
  [ "$n" -ge "$least" ] || status=1
done
[ $status -eq 0 ] || { echo "$key: the view was not drawn"; cat "$work/boxes.txt" 2>/dev/null; }
exit $status
