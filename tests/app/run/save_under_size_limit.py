#!/usr/bin/env python3
"""The real program on a virtual X server, started under a file-size limit as a shell sets it
(ulimit -f, SIGXFSZ at its default action): it measures into memory, F9 stops the measurement,
Ctrl+S opens the save dialog, a path is typed and Enter pressed. The record is larger than the
limit: the save says why it failed («файл слишком велик») and leaves no file, not even a part of
one, and the program goes on (F9 starts measuring again). SIGTERM then ends it with exit code 0
and Config GoodRun = 1.

  save_under_size_limit.py BIN_DIR WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 77 = no xvfb-run or xdotool.
"""
import glob
import os
import signal
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import real_program  # noqa: E402
from end_request_keeps_record import LIMIT_BLOCKS, RECORD_BYTES, sandbox, start_measuring  # noqa: E402
from real_program import fail, read, setting, wait_for, window_named, xdotool  # noqa: E402

def keys_to(pattern, label, *keys):
    """Gives the keys to the visible window whose title matches."""
    end = time.monotonic() + 300  # only a hang
    while time.monotonic() < end:
        # No window manager runs: the window is given the focus itself.
        window = window_named(pattern)
        if window and xdotool("windowfocus", "--sync", window) is not None and \
                xdotool("key", "--clearmodifiers", *keys) is not None:
            return window
        time.sleep(0.5)
    fail("%s: no window %r took the keys %r" % (label, pattern, keys))


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    rerun = real_program.on_virtual_x(__file__, argv)
    if rerun is not None:
        return rerun
    bin_dir, work = argv[1], argv[2]
    label = "a save under a file-size limit"
    d, env = sandbox(bin_dir, work, "save-limited")
    env["QT_QPA_PLATFORM"] = "xcb"
    ini = os.path.join(d, "q.ini")
    boxes = os.path.join(d, "boxes-run.txt")
    if LIMIT_BLOCKS * 512 >= RECORD_BYTES:
        fail("the limit does not cut the record")
    program = start_measuring(d, env, label, ini, LIMIT_BLOCKS)
    try:
        main_window = "^Quandrell v"
        keys_to(main_window, label, "F9")
        wait_for(lambda: setting(ini, "Config", "Record") == "0", 300, label + ": the stop of the measurement")

        target = os.path.join(d, "saved.qdl")
        before = read(boxes)
        keys_to(main_window, label, "ctrl+s")
        # The save dialog: the path goes into its name field, which has the focus.
        wait_for(lambda: window_named("^Сохранение$") is not None, 300, label + ": the save dialog")
        time.sleep(0.5)
        keys_to("^Сохранение$", label, "ctrl+a")
        xdotool("type", "--delay", "20", target)
        xdotool("key", "Return")
        wait_for(lambda: "файл слишком велик" in read(boxes)[len(before):] or program.poll() is not None, 300,
                 label + ": the message of the failed save")
        if program.poll() is not None:
            fail("%s: the program ended at the save (%r)" % (label, program.returncode))
        left = [f for f in os.listdir(d) if f.startswith("saved") or f.startswith(".saved")]
        if left:
            fail("%s: the failed save left %r behind" % (label, left))

        # The program goes on: it measures again.
        keys_to(main_window, label, "F9")
        wait_for(lambda: setting(ini, "Config", "Record") == "1" or program.poll() is not None, 300,
                 label + ": a new measurement after the failed save")
        if program.poll() is not None:
            fail("%s: the program ended after the failed save (%r)" % (label, program.returncode))
        time.sleep(1)
        real_program.end_by_signals(program, d, label, [signal.SIGTERM])
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    left = glob.glob(os.path.join(d, "Quandrell_*")) + glob.glob(os.path.join(d, ".Quandrell_*"))
    if left:
        fail("%s: the end left %r behind" % (label, left))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
