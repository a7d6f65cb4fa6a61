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
import configparser
import os
import shutil
import signal
import subprocess
import sys
import time

FILES = ("Quandrell", "libQuandrell.so", "libLusbapi.so")


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def wait_for(condition, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.1)
    fail("gave up waiting for " + what)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace", newline="") as f:
            return f.read()
    except OSError:
        return ""


def good_run(ini):
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str
    parser.read(ini, encoding="utf-8")
    return parser.get("Config", "GoodRun", fallback=None)


def sandbox(bin_dir, work, name):
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(os.path.join(d, "runtime"), mode=0o700)
    for f in FILES:
        shutil.copy2(os.path.join(bin_dir, f), d)
    with open(os.path.join(d, "q.ini"), "w", encoding="utf-8") as f:
        f.write("[Config]\nGoodRun=1\nAdvice=False\n")
    note = os.path.join(d, "note.txt")
    with open(note, "w") as f:
        f.write("not a data file\n")
    env = dict(os.environ)
    env.pop("QUANDRELL_MESSAGE_LOG", None)  # real message boxes
    env.update(QT_QPA_PLATFORM="offscreen", QUANDRELL_SETTINGS=os.path.join(d, "q.ini"), QUANDRELL_E140="none",
               XDG_RUNTIME_DIR=os.path.join(d, "runtime"), XDG_DATA_HOME=os.path.join(d, "xdg"))
    return d, note, env


def end_with_box_open(d, program, note, label):
    log = os.path.join(d, "Quandrell.log")
    # The usage log names the file just before the reader refuses it with the box.
    wait_for(lambda: ("Open file: " + note) in read(log) or program.poll() is not None, 60, label + ": the open")
    time.sleep(1)
    if program.poll() is not None:
        fail("%s: the program ended by itself (%r)" % (label, program.returncode))
    program.send_signal(signal.SIGTERM)
    try:
        code = program.wait(60)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        fail(label + ": SIGTERM with the box open did not end the program")
    if code != 0:
        fail("%s: exit code %r" % (label, code))
    if good_run(os.path.join(d, "q.ini")) != "1":
        fail("%s: Config GoodRun is %r after the end" % (label, good_run(os.path.join(d, "q.ini"))))
    if not read(log).endswith(", Off\r\n\"\r\n"):
        fail(label + ": no \"Off\" line in the usage log")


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
    wait_for(lambda: good_run(ini) == "0" or program.poll() is not None, 60, "the load")
    time.sleep(1)
    second = subprocess.run([os.path.join(d, "Quandrell"), note], env=env, timeout=60)
    if second.returncode != 0:
        fail("the second copy ended with %r" % second.returncode)
    end_with_box_open(d, program, note, "a box after the load")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
