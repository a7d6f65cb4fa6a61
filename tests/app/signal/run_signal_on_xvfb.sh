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
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
export QUANDRELL_SETTINGS="$ini" QUANDRELL_MESSAGE_LOG="$work/boxes.txt" XDG_DATA_HOME="$work/xdg"
export QUANDRELL_E140=none QT_QPA_PLATFORM=xcb
"$program" "$work/32channels.qdl" &
pid=\$!
# Whatever happens below, the program does not outlive the session.
trap 'kill \$pid 2>/dev/null || true' EXIT
window=\$(timeout 60 xdotool search --sync --name '^Quandrell v' | head -1)
[ -n "\$window" ] || { echo "the main window never showed"; exit 1; }
sleep 2
xdotool windowsize "\$window" 1280 800 windowmove "\$window" 0 0
xdotool windowfocus --sync "\$window" key F5
# Until the window has drawn: the screen stays the same over three shots a second apart (the
# record's window layout may give the window the whole workspace, so no empty part of the
# workspace need stay beside it to compare with).
previous= same=0
for _ in \$(seq 1 60); do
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
# The signal window stored the zero lines it placed for the 32 shown channels when it closed.
grep -q '^ChannelY32=' "$ini" || { echo "the signal window was not open"; cat "$work/boxes.txt" 2>/dev/null; exit 1; }
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
