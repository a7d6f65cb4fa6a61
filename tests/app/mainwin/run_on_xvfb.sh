#!/usr/bin/env bash
# Starts the program as a user would, on a virtual X server, waits until its main window has
# loaded its configuration, saves a picture of the screen when ImageMagick's `import` is there,
# checks that the program was still running and that SIGTERM then closes it cleanly. Exit 77 (skipped) without xvfb-run.
#   run_on_xvfb.sh PROGRAM WORKDIR SCREENSHOT
set -euo pipefail
program=$1 work=$2 shot=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" "$(dirname "$shot")"
printf '[Config]\nGoodRun=1\nAdvice=False\n' >"$work/q.ini"
cat >"$work/session.sh" <<SESSION
#!/usr/bin/env bash
export QUANDRELL_SETTINGS="$work/q.ini" QUANDRELL_MESSAGE_LOG="$work/boxes.txt" XDG_DATA_HOME="$work/xdg"
"$program" &
pid=\$!
# The load writes GoodRun=0 as soon as it has read the configuration.
loaded=0
for _ in \$(seq 1 200); do grep -q '^GoodRun=0' "$work/q.ini" && { loaded=1; break; }; sleep 0.1; done
[ \$loaded = 1 ] || { echo "the main window never loaded"; exit 1; }
sleep 1
if command -v import >/dev/null; then import -window root "$shot"; fi
kill -0 \$pid || { echo "the program ended by itself"; exit 1; }
# SIGTERM closes the program as the user does: the clean-exit marker is set again.
kill \$pid
wait \$pid || true
grep -q '^GoodRun=1' "$work/q.ini" || { echo "SIGTERM did not run the normal close"; exit 1; }
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh"
