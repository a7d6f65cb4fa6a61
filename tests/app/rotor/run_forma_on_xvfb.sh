#!/usr/bin/env bash
# Starts the program on a virtual X server with the 48-pole coil record on its command line,
# opens the rotor-shape polar chart as the user does (Ctrl+F5), saves a picture of the screen for
# review, and checks that the chart was drawn: the form's level colours (pure red where the rotor
# bulges or is flattened by 9 %, pure green near pole 1) are on the screen. Exit 77 (skipped)
# without xvfb-run, xdotool or ImageMagick.
#   run_forma_on_xvfb.sh PROGRAM WORKDIR SCREENSHOT QDLFORMAT_DIR
set -euo pipefail
program=$1 work=$2 shot=$3 formats=$4
for tool in xvfb-run xdotool import convert; do
  command -v $tool >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" "$(dirname "$shot")"
python3 "$(dirname "$0")/make_coil_record.py" "$formats" "$work/coil48.qdl"
# A settings file of this run's own (a left-over copy of the program holds only its own).
ini=$(mktemp "$work/q-XXXXXX.ini")
printf '[Config]\nGoodRun=1\nAdvice=False\n' >"$ini"
"$(dirname "$0")/../../support/run_on_xvfb.sh" "$program" "$work/coil48.qdl" ctrl+F5 "$shot" "$ini" "$work"
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
# Pixels of exactly one colour on the screenshot.
pixels() { convert "$shot" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:round(mean*w*h)]' info:; }
red=$(pixels '#FF0000') green=$(pixels '#00FF00')
echo "red pixels: $red, green pixels: $green"
[ "$red" -gt 50 ] && [ "$green" -gt 50 ] || { echo "the chart was not drawn"; cat "$work/boxes.txt" 2>/dev/null; exit 1; }
