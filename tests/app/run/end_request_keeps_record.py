#!/usr/bin/env python3
"""The real program, measuring into memory on the simulated ramp, ended by the system. Every run
ends normally: exit code 0 and Config GoodRun = 1 (read with configparser).

- SIGTERM; SIGHUP followed at once by SIGTERM; SIGINT (Ctrl+C) followed by SIGHUP every 5 ms
  until the program has ended, with "Напоминать о сохранении" off: the program stops the
  measurement and keeps the record in a data file of its data folder (the folder of the program
  here); the usage log names the file before its "Off" line, and the file, read by the
  independent reader, holds frames of the ramp in one run from some frame on, as the memory held
  them. The next start names the file in a box, once.
- The data folder removed while measuring: the record is kept in the user's data folder
  ($XDG_DATA_HOME/Quandrell), and the next start (of the program installed again) names it.
- A file-size limit below the record's size, set as a shell sets it (ulimit -f, the program
  started with SIGXFSZ at its default action): the measurement runs (its ring of 64 KiB cannot
  be made either), no file is left, not even part of one, the log gives the reason and the next
  start says that the record could not be written, and why.

  end_request_keeps_record.py BIN_DIR WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr).
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import run_oracle  # noqa: E402  (the independent reader of a record written from memory)
from real_program import fail, read, setting, wait_for  # noqa: E402
import real_program  # noqa: E402

FRAMES = 1024
CHANNELS = ",".join(str(c) for c in range(32))  # every channel is on in a fresh configuration
# The record: a header of 23,100 bytes and 32 runs of FRAMES codes.
RECORD_BYTES = 23100 + 32 * FRAMES * 2
# sh's "ulimit -f" counts blocks of 512 bytes: 59,904 bytes, below the record and below the
# stream's ring of FRAMES frames (64 KiB); the settings, the log and the list for the next start
# stay below it.
LIMIT_BLOCKS = 117


def sandbox(bin_dir, work, name, parameters=""):
    d, env = real_program.sandbox(
        bin_dir, work, name,
        "[Config]\nGoodRun=1\nAdvice=False\nSignalDataN=%d\n[Parameters]\nRecordAuto=True\n%s" % (FRAMES, parameters))
    # The ramp, with room in the module for any pause of a machine under load: the record is
    # about what the memory held, not about the machine's speed.
    scenario = os.path.join(d, "ramp.txt")
    with open(scenario, "w", encoding="utf-8") as f:
        f.write("signal = ramp\nfifo_words = 268435456\n")
    env["QUANDRELL_E140"] = scenario
    return d, env


def file_size_limit(pid):
    """The soft limit of the file size of the process, in bytes (None when unlimited)."""
    for line in read("/proc/%d/limits" % pid).splitlines():
        if line.startswith("Max file size"):
            value = line.split()[3]
            return None if value == "unlimited" else int(value)
    fail("no file-size limit in /proc/%d/limits" % pid)


def start_measuring(d, env, label, ini, limit_blocks=None):
    """Starts the program, which starts measuring by itself; returns it measuring."""
    run_env = dict(env, QUANDRELL_MESSAGE_LOG=os.path.join(d, "boxes-run.txt"))
    command = [os.path.join(d, "Quandrell")]
    if limit_blocks:
        command = ["/bin/sh", "-c", 'ulimit -f %d && exec "$0"' % limit_blocks] + command
    # restore_signals (the default): SIGPIPE and SIGXFSZ at their default actions, as a start from
    # a shell or a desktop gives them (this script's Python ignores both).
    program = subprocess.Popen(command, env=run_env, restore_signals=True)
    wait_for(lambda: setting(ini, "Config", "Record") == "1" or program.poll() is not None, 300,
             label + ": the automatic start of the measurement")
    if program.poll() is not None:
        fail("%s: the program ended by itself (%r)" % (label, program.returncode))
    if limit_blocks and file_size_limit(program.pid) != limit_blocks * 512:
        fail("%s: the program runs without the limit (%r)" % (label, file_size_limit(program.pid)))
    time.sleep(3)  # the buffer of FRAMES frames at 1,000 frames a second fills and scrolls
    if program.poll() is not None:
        fail("%s: the program ended while measuring (%r)" % (label, program.returncode))
    return program


def stopped(ini, label):
    if setting(ini, "Config", "Record") != "0":
        fail("%s: the measurement was not stopped (Config Record %r)" % (label, setting(ini, "Config", "Record")))


def next_start(d, env, label, name, ini):
    """A start without a person; the texts of its boxes."""
    with open(ini, encoding="utf-8", newline="") as f:
        text = f.read()
    with open(ini, "w", encoding="utf-8", newline="") as f:
        f.write(text.replace("RecordAuto=True", "RecordAuto=False"))
    boxes = os.path.join(d, name)
    run_env = dict(env, QUANDRELL_MESSAGE_LOG=boxes, QUANDRELL_QUIT_AFTER_START="1")
    done = subprocess.run([os.path.join(d, "Quandrell")], env=run_env, timeout=300)
    if done.returncode != 0:
        fail("%s: the next start ended with %r" % (label, done.returncode))
    return read(boxes)


def told_once(d, env, label, ini, path, lists):
    """The next start names the kept file in its box and removes the lists; the one after it
    names it no more."""
    boxes = next_start(d, env, label, "boxes-next.txt", ini)
    if path not in boxes or "Несохранённые данные записаны в файл:" not in boxes:
        fail("%s: the next start did not name %s:\n%s" % (label, path, boxes))
    for listed in lists:
        if os.path.exists(listed):
            fail("%s: the list %s is still there after the start that told of it" % (label, listed))
    if path in next_start(d, env, label, "boxes-after.txt", ini):
        fail(label + ": a second start named the file again")


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    bin_dir, work = argv[1], argv[2]

    cases = (("SIGTERM", [signal.SIGTERM], None, ""),
             ("SIGHUP", [signal.SIGHUP, signal.SIGTERM], None, ""),
             ("SIGINT, the reminder off", [signal.SIGINT], signal.SIGHUP, "ReminderFileSave=False\n"))
    for label, signals, flood, parameters in cases:
        d, env = sandbox(bin_dir, work, label.split(",")[0], parameters)
        ini = os.path.join(d, "q.ini")
        program = start_measuring(d, env, label, ini)
        log = real_program.end_by_signals(program, d, label, signals, flood=flood)
        stopped(ini, label)
        kept = glob.glob(os.path.join(d, "Quandrell_*"))
        if len(kept) != 1 or not kept[0].endswith(".qdl"):
            fail("%s: the data folder holds %r, expected one data file" % (label, kept))
        path = kept[0]
        run_oracle.memory(path, CHANNELS, FRAMES)
        saved = log.find(", Save file: " + path + "\"\r\n")
        if saved < 0 or log.find(", Off\r\n", saved) < 0:
            fail("%s: the usage log does not name %s before its \"Off\" line" % (label, path))
        told_once(d, env, label, ini, path, [os.path.join(d, "Quandrell.kept")])

    label = "the data folder removed"
    d, env = sandbox(bin_dir, work, "removed")
    # The settings and the user's folders live apart from the program's folder, which is its
    # data folder.
    user = os.path.join(work, "removed-user")
    shutil.rmtree(user, ignore_errors=True)
    os.makedirs(os.path.join(user, "runtime"), mode=0o700)
    ini = os.path.join(user, "q.ini")
    shutil.move(os.path.join(d, "q.ini"), ini)
    env.update(QUANDRELL_SETTINGS=ini, XDG_DATA_HOME=os.path.join(user, "xdg"),
               XDG_RUNTIME_DIR=os.path.join(user, "runtime"))
    program = start_measuring(d, env, label, ini)
    shutil.rmtree(d)
    real_program.end_by_signals(program, d, label, [signal.SIGTERM], ini=ini, log=False)
    stopped(ini, label)
    xdg = os.path.join(user, "xdg", "Quandrell")
    kept = glob.glob(os.path.join(xdg, "Quandrell_*"))
    if len(kept) != 1 or not kept[0].endswith(".qdl"):
        fail("%s: the user's data folder holds %r, expected one data file" % (label, kept))
    if glob.glob(os.path.join(user, "Quandrell_*")):
        fail("%s: a second file in %s" % (label, user))
    path = kept[0]
    run_oracle.memory(path, CHANNELS, FRAMES)
    real_program.sandbox(bin_dir, work, "removed", "")  # the program installed again
    told_once(d, env, label, ini, path, [os.path.join(xdg, "Quandrell.kept")])

    label = "a file-size limit below the record's size"
    d, env = sandbox(bin_dir, work, "limited")
    ini = os.path.join(d, "q.ini")
    if LIMIT_BLOCKS * 512 >= RECORD_BYTES:
        fail("the limit does not cut the record")
    program = start_measuring(d, env, label, ini, LIMIT_BLOCKS)
    log = real_program.end_by_signals(program, d, label, [signal.SIGTERM])
    stopped(ini, label)
    left = [f for folder in (d, os.path.join(d, "xdg", "Quandrell"))
            for f in glob.glob(os.path.join(folder, "Quandrell_*")) + glob.glob(os.path.join(folder, ".Quandrell_*"))]
    if left:
        fail("%s: left %r behind" % (label, left))
    if ", Save file failed: " + os.path.join(d, "Quandrell_") not in log or "файл слишком велик" not in log:
        fail(label + ": the usage log gives no reason in Russian:\n" + log)
    boxes = next_start(d, env, label, "boxes-next.txt", ini)
    named = "Несохранённые данные не удалось записать в файл:\r\n" + os.path.join(d, "Quandrell_")
    if named not in boxes or "файл слишком велик" not in boxes:
        fail("%s: the next start did not say so:\n%s" % (label, boxes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
