#!/usr/bin/env python3
"""The real program on an X server of its own that ends before the program does (a logout that
takes the display away first): the program has measured into memory and F9 has stopped the
measurement; the X server is then killed. Qt ends the process at once, but just before, the
program keeps the record in a data file of its data folder (read back by the independent reader),
the usage log names it and ends with its "Off" line, and Config GoodRun is 1 (read with
configparser), so the next start counts down no crash: it names the file in a box, once. Lost
while the measurement still runs, the display takes the half-filled record with it, but the end
is marked clean all the same and the measuring flag Config Record, which other programs read, is
0.

  display_lost_keeps_record.py BIN_DIR WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 77 = no Xvfb or xdotool.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import run_oracle  # noqa: E402
from end_request_keeps_record import CHANNELS, FRAMES, sandbox, start_measuring, told_once  # noqa: E402
from real_program import fail, read, setting, wait_for  # noqa: E402
from save_under_size_limit import keys_to  # noqa: E402


def x_server():
    """An X server on a free display: the process and the display's name."""
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                              pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        fail("the X server did not start")
    return server, ":" + number


def lose_display(bin_dir, work, label, stop):
    """Measures on an X server of its own, stops with F9 when STOP, then kills the X server; the
    program ends by itself, not by a signal. Returns its folder and environment."""
    server, display = x_server()
    program = None
    try:
        os.environ["DISPLAY"] = display  # for xdotool
        d, env = sandbox(bin_dir, work, "display-lost" + ("" if stop else "-measuring"))
        ini = os.path.join(d, "q.ini")
        program = start_measuring(d, dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=display), label, ini)
        if stop:
            keys_to("^Quandrell v", label, "F9")
            wait_for(lambda: setting(ini, "Config", "Record") == "0", 300, label + ": the stop of the measurement")
        if glob.glob(os.path.join(d, "Quandrell_*")):
            fail(label + ": a data file before the display was lost")

        server.send_signal(signal.SIGKILL)
        server.wait()
        try:
            code = program.wait(120)
        except subprocess.TimeoutExpired:
            fail(label + ": the program outlived its display")
        if code < 0:
            fail("%s: the program was ended by signal %d" % (label, -code))
    finally:
        for process in (program, server):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
    # Nothing measures any more: the flag other programs read says so; the end is marked clean.
    for key, value in (("GoodRun", "1"), ("Record", "0")):
        if setting(ini, "Config", key) != value:
            fail("%s: Config %s is %r after the end" % (label, key, setting(ini, "Config", key)))
    return d, env, ini


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("Xvfb or xdotool missing: skipped")
        return 77
    bin_dir, work = argv[1], argv[2]

    # Lost while measuring: the record being filled is not kept (it may be half-way).
    label = "the display lost while measuring"
    d, _, _ = lose_display(bin_dir, work, label, stop=False)
    if glob.glob(os.path.join(d, "Quandrell_*")):
        fail(label + ": a data file of a record still being filled")

    label = "the display lost"
    d, env, ini = lose_display(bin_dir, work, label, stop=True)
    kept = glob.glob(os.path.join(d, "Quandrell_*"))
    if len(kept) != 1 or not kept[0].endswith(".qdl"):
        fail("%s: the data folder holds %r, expected one data file" % (label, kept))
    path = kept[0]
    run_oracle.memory(path, CHANNELS, FRAMES)
    log = read(os.path.join(d, "Quandrell.log"))
    saved = log.find(", Save file: " + path + "\"\r\n")
    if saved < 0 or not log.endswith(", Off\r\n\"\r\n") or log.find(", Off\r\n", saved) < 0:
        fail("%s: the usage log does not name %s before its closing \"Off\" line:\n%s" % (label, path, log))
    # The next starts without a display.
    told_once(d, env, label, ini, path, [os.path.join(d, "Quandrell.kept")])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
