#!/usr/bin/env bash
# Starts the program on a virtual X server with a simulated 48-pole coil record on its command
# line (the coil the active channel, the signal window maximised by the record's layout), opens
# the rotor-shape views one after the other as the user does (their View keys: each opens
# maximised over the maximised signal window) and saves a picture of the screen for each, for
# review. A view counts as shown when its screenshot holds at least 1000 pixels more of a colour
# of its picture than the screen held before. Exit 77 (skipped) without xvfb-run, xdotool or
# ImageMagick.
#   run_rotor_on_xvfb.sh PROGRAM WORKDIR SHOTDIR QDLFORMAT_DIR KEY:SHOT:RGB...
# e.g. ctrl+F6:frmViewFormaRotorDiagram-xvfb.png:0,255,0 (a green bar of the diagram).
set -euo pipefail
program=$1 work=$2 shots=$3 formats=$4
shift 4
for tool in xvfb-run xdotool import convert; do
  command -v $tool >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" "$shots"
python3 "$(dirname "$0")/make_rotor_record.py" "$formats" "$work/rotor48.qdl"
# A settings file of this run's own, with the diagram's limit lines and the harmonics' values.
ini=$(mktemp "$work/q-XXXXXX.ini")
printf '[Config]\nGoodRun=1\nAdvice=False\n[FormaRotor]\nDiagramaViewScale=True\nSpectrFormsValue=True\n' >"$ini"
views=""
for v in "$@"; do views="$views $v"; done
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
set -u
export QUANDRELL_SETTINGS="$ini" QUANDRELL_MESSAGE_LOG="$work/boxes.txt" XDG_DATA_HOME="$work/xdg"
export QUANDRELL_E140=none QT_QPA_PLATFORM=xcb
"$program" "$work/rotor48.qdl" &
pid=\$!
# Whatever happens below, the program does not outlive the session.
trap 'kill \$pid 2>/dev/null || true' EXIT
window=\$(timeout 60 xdotool search --sync --name '^Quandrell v' | head -1)
[ -n "\$window" ] || { echo "the main window never showed"; exit 1; }
sleep 2
xdotool windowsize "\$window" 1280 800 windowmove "\$window" 0 0
# Until the screen has settled: the same over three shots a second apart.
settle() {
  local previous= same=0 now
  for _ in \$(seq 1 60); do
    sleep 1
    import -window root "\$1"
    now=\$(convert "\$1" rgb:- | md5sum)
    if [ "\$now" = "\$previous" ]; then same=\$((same + 1)); else same=0; fi
    [ \$same -ge 2 ] && return 0
    previous=\$now
  done
}
settle "$work/start.png"
for view in $views; do
  IFS=: read -r key shot colour <<<"\$view"
  xdotool windowfocus --sync "\$window" key "\$key"
  settle "$shots/\$shot"
done
kill -0 \$pid || { echo "the program ended by itself"; exit 1; }
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh"
status=0
for view in "$@"; do
  IFS=: read -r key shot colour <<<"$view"
  [ -s "$shots/$shot" ] || { echo "no screenshot $shot"; status=1; continue; }
  # Pixels of a colour of the view's picture, against the screen before any view was opened.
  count() { convert "$1" -fill black +opaque "rgb($colour)" -fill white -opaque "rgb($colour)" -format '%[fx:round(mean*w*h)]' info:; }
  before=$(count "$work/start.png") after=$(count "$shots/$shot")
  echo "$shot: $after pixels of rgb($colour) (before: $before)"
  if [ "$after" -lt $((before + 1000)) ]; then
    echo "$key did not show its view"; cat "$work/boxes.txt" 2>/dev/null; status=1
  fi
done
exit $status
