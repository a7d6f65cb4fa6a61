#!/usr/bin/env bash
# Runs the program on a virtual X server the way the screenshot checks need it: starts it with a
# data file on its command line and a settings file of the run's own, waits for the main window,
# gives it the whole 1280 x 800 screen, presses the keys (as xdotool names them), waits until the
# screen has stayed the same over three shots a second apart and leaves that shot in SCREENSHOT,
# then ends the program. The caller checks for xvfb-run, xdotool and ImageMagick first.
#   run_on_xvfb.sh PROGRAM RECORD KEYS SCREENSHOT SETTINGS WORKDIR
set -euo pipefail
program=$1 record=$2 keys=$3 shot=$4 ini=$5 work=$6
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
export QUANDRELL_SETTINGS="$ini" QUANDRELL_MESSAGE_LOG="$work/boxes.txt" XDG_DATA_HOME="$work/xdg"
export QUANDRELL_E140=none QT_QPA_PLATFORM=xcb
"$program" "$record" &
pid=\$!
# Whatever happens below, the program does not outlive the session.
trap 'kill \$pid 2>/dev/null || true' EXIT
# xdotool gives up on an X error, and one comes whenever a window it is looking at closes
# meanwhile (the start screen, a tooltip): every call is retried on a fresh lookup.
find_main() { xdotool search --onlyvisible --name '^Quandrell v' 2>/dev/null | head -1; }
window=
for _ in \$(seq 1 600); do
  window=\$(find_main || true)
  [ -n "\$window" ] && xdotool getwindowname "\$window" >/dev/null 2>&1 && break
  window=
  sleep 0.5
done
[ -n "\$window" ] || { echo "the main window never showed"; exit 1; }
sleep 2
placed=
for _ in \$(seq 1 300); do
  window=\$(find_main || true)
  if [ -n "\$window" ] && xdotool windowsize "\$window" 1280 800 windowmove "\$window" 0 0 2>/dev/null \
     && xdotool windowfocus --sync "\$window" key $keys 2>/dev/null; then placed=1; break; fi
  sleep 1
done
[ -n "\$placed" ] || { echo "the main window could not be placed and given the keys"; exit 1; }
# Until the window has drawn: the screen stays the same over three shots a second apart (the
# record's window layout may give the window the whole workspace, so no empty part of the
# workspace need stay beside it to compare with). The counts of tries above and here only stop
# a hang, after minutes: a busy machine may take long to start and draw the program.
previous= same=0
for _ in \$(seq 1 300); do
  sleep 1
  import -window root "$shot"
  now=\$(convert "$shot" rgb:- | md5sum)
  if [ "\$now" = "\$previous" ]; then same=\$((same + 1)); else same=0; fi
  [ \$same -ge 2 ] && break
  previous=\$now
done
kill -0 \$pid || { echo "the program ended by itself"; exit 1; }
kill \$pid
wait \$pid || true
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh"
