#!/usr/bin/env python3
"""SIGTERM while a message box of the real program is open: the box is closed as cancelled, the
program runs its normal close and ends, and the settings file says the run ended cleanly
(Config GoodRun = 1, read with configparser) and the usage log has its "Off" line.

  end_request_with_box.py BIN_DIR WORK_DIR

Two moments: a box shown by the load itself (the file named on the command line is of an
unknown kind: "Внимание"), and one shown after the load (the same file handed over by a second
copy). The boxes are the program's real windows on the offscreen platform.
Exit code 0 = fine, 1 = a check failed (the reason on stderr).
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from real_program import fail, read, setting, wait_for  # noqa: E402
import real_program  # noqa: E402


def sandbox(bin_dir, work, name):
    d, env = real_program.sandbox(bin_dir, work, name, "[Config]\nGoodRun=1\nAdvice=False\n", QUANDRELL_E140="none")
    note = os.path.join(d, "note.txt")
    with open(note, "w") as f:
        f.write("not a data file\n")
    return d, note, env


def end_with_box_open(d, program, note, label):
    log = os.path.join(d, "Quandrell.log")
    # The usage log names the file just before the reader refuses it with the box.
    wait_for(lambda: ("Open file: " + note) in read(log) or program.poll() is not None, 300, label + ": the open")
    time.sleep(1)
    if program.poll() is not None:
        fail("%s: the program ended by itself (%r)" % (label, program.returncode))
    real_program.end_by_signals(program, d, label, [signal.SIGTERM], 60)


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    bin_dir, work = argv[1], argv[2]

    d, note, env = sandbox(bin_dir, work, "during-load")
    program = subprocess.Popen([os.path.join(d, "Quandrell"), note], env=env)
    end_with_box_open(d, program, note, "a box of the load")

    d, note, env = sandbox(bin_dir, work, "after-load")
    program = subprocess.Popen([os.path.join(d, "Quandrell")], env=env)
    ini = os.path.join(d, "q.ini")
    wait_for(lambda: setting(ini, "Config", "GoodRun") == "0" or program.poll() is not None, 300, "the load")
    time.sleep(1)
    second = subprocess.run([os.path.join(d, "Quandrell"), note], env=env, timeout=300)
    if second.returncode != 0:
        fail("the second copy ended with %r" % second.returncode)
    end_with_box_open(d, program, note, "a box after the load")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
