#!/usr/bin/env python3
"""The real program on a virtual X server with a settings file 200 bytes short of its limit of
4 MiB and a record open (named on its command line): the session's settings are held back. It
is ended five times each by SIGTERM, by the menu's "Файл" → "Выход" and by a start without a
person (which closes as soon as it is up). Every end:

- exits with code 0, leaves Config GoodRun = 1 (read with configparser) and prints nothing on
  standard error;
- ends at all: a generous timeout only tells a hang from an end, it measures nothing;
- leaves the next start able to come up (a start without a person, exit code 0, nothing on
  standard error).

The message about the size limit says what the file holds: every key of the file that the
session changed is one of the run's live keys or one the message names as written, the marks of
the run it names are live keys, and «Файл оставлен без изменений» only when no other key
changed.

  end_with_held_back_settings.py BIN_DIR WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 77 = no xvfb-run or xdotool.
"""
import configparser
import glob
import os
import re
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import real_program  # noqa: E402
from end_request_keeps_record import sandbox, start_measuring  # noqa: E402
from real_program import fail, read, setting, wait_for, window_named, xdotool  # noqa: E402

LIMIT = 4 * 1024 * 1024
ROOM = 200
TIMES = 5
# Only a hang gets near this: an end normally takes a moment.
HANG = 300
LIVE = re.compile(r"^(Config\\(GoodRun|Record|PathFileToOpen|KeptRecords)|Channel\\Ch\d+Parameter\d+)$")


def nearly_full():
    """A settings file ROOM bytes short of the limit: a clean last run, no tip of the day and no
    automatic start, then a section with a long comment."""
    head = "[Config]\nGoodRun=1\nAdvice=False\n\n[Parameters]\nRecordAuto=False\n\n[Junk]\nNote=filler\n"
    return head + ";" + "c" * (LIMIT - ROOM - len(head) - 2) + "\n"


def keys_of(path):
    parser = configparser.RawConfigParser(strict=False, interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return {"%s\\%s" % (s.replace("/", "\\"), k): v for s in parser.sections() for k, v in parser.items(s)}


def choose_exit(label, program):
    """Файл → Выход: a click on the menu bar's first menu, then its last item."""
    end = time.monotonic() + HANG
    while time.monotonic() < end and program.poll() is None:
        window = window_named("^Quandrell v")
        # No window manager runs: the window's client area starts at its corner, the menu bar
        # at its top, "Файл" first in it. Up from no item chooses the menu's last, "Выход".
        if window and xdotool("windowfocus", "--sync", window) is not None and \
                xdotool("mousemove", "--window", window, "20", "10", "click", "1") is not None:
            time.sleep(0.5)
            xdotool("key", "Up", "Return")
            try:
                program.wait(5)
                return
            except subprocess.TimeoutExpired:
                pass
        time.sleep(0.5)
    if program.poll() is None:
        fail(label + ": Файл → Выход did not end the program")


def check_end(label, program, errors, ini):
    try:
        code = program.wait(HANG)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        fail(label + ": the end hangs")
    said = read(errors)
    if code != 0:
        fail("%s: exit code %r; standard error:\n%s" % (label, code, said))
    if said:
        fail("%s: standard error is not empty:\n%s" % (label, said))
    if setting(ini, "Config", "GoodRun") != "1":
        fail("%s: Config GoodRun is %r after the end" % (label, setting(ini, "Config", "GoodRun")))


def check_message(label, boxes, before, after):
    """The size-limit message against what the file holds."""
    start = boxes.find("Настройки этого сеанса не сохранены")
    if start < 0:
        fail("%s: no message about the size limit:\n%s" % (label, boxes))
    message = boxes[start:]
    changed = sorted(k for k in set(before) | set(after)
                     if before.get(k) != after.get(k) and not LIVE.match(k))
    if "Файл оставлен без изменений" in message:
        if changed:
            fail("%s: the message says the file is unchanged, but %r changed" % (label, changed))
        return
    marks = re.search(r"отметки о работе программы \((\d+): ([^)]*)\)", message)
    if marks:
        named = re.sub(r" и ещё \d+$", "", marks.group(2)).split(", ")
        if not all(LIVE.match(name) for name in named):
            fail("%s: the message names as marks of the run %r" % (label, named))
    told = re.search(r"изменённые до этого \((\d+): ([^)]*)\)", message)
    if not told and marks:
        if changed:
            fail("%s: the message says only marks of the run were written, but %r changed" % (label, changed))
        return
    if not told:
        fail("%s: the message says neither that the file is unchanged nor what was written:\n%s"
             % (label, message))
    if int(told.group(1)) != len(changed):
        fail("%s: the message names %s keys written, the file has %d: %r"
             % (label, told.group(1), len(changed), changed))
    for name in re.sub(r" и ещё \d+$", "", told.group(2)).split(", "):
        if name not in changed:
            fail("%s: the message names %s, which the file does not hold changed" % (label, name))


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    rerun = real_program.on_virtual_x(__file__, argv)
    if rerun is not None:
        return rerun
    bin_dir, work = argv[1], argv[2]

    # The record: what a measurement into memory keeps at an end by the system.
    d, env = sandbox(bin_dir, work, "held-back")
    ini = os.path.join(d, "q.ini")
    real_program.end_by_signals(start_measuring(d, env, "the record", ini), d, "the record", [signal.SIGTERM])
    kept = glob.glob(os.path.join(d, "Quandrell_*.qdl"))
    if len(kept) != 1:
        fail("no record kept to open: %r" % kept)
    record = os.path.join(d, "record.qdl")
    os.rename(kept[0], record)
    env["QT_QPA_PLATFORM"] = "xcb"

    def start(quit_after_start=False):
        for stale in glob.glob(os.path.join(d, "Quandrell.kept")):
            os.remove(stale)
        boxes = os.path.join(d, "boxes.txt")
        errors = os.path.join(d, "stderr.txt")
        for f in (boxes, errors):
            if os.path.exists(f):
                os.remove(f)
        run_env = dict(env, QUANDRELL_MESSAGE_LOG=boxes)
        # A build with the leak checker: its own count of the suppressions it used is no warning
        # of the program's.
        if "LSAN_OPTIONS" in run_env:
            run_env["LSAN_OPTIONS"] += ":print_suppressions=0"
        if quit_after_start:
            run_env["QUANDRELL_QUIT_AFTER_START"] = "1"
        with open(errors, "w") as err:
            program = subprocess.Popen([os.path.join(d, "Quandrell"), record], env=run_env,
                                       stderr=err, restore_signals=True)
        return program, boxes, errors

    log = os.path.join(d, "Quandrell.log")

    def opened():
        """The usage log's lines naming the record opened."""
        return read(log).count(", Open file: " + record)

    def up(label, program, before):
        """Waits until the record is open (a new line of the usage log names it)."""
        wait_for(lambda: program.poll() is not None or opened() > before, HANG, label + ": the start")
        if program.poll() is not None:
            fail("%s: the program ended by itself (%r)" % (label, program.returncode))

    ways = ("SIGTERM", "Файл → Выход", "a start without a person")
    for way in ways:
        for n in range(1, TIMES + 1):
            label = "%s, %d" % (way, n)
            with open(ini, "w", encoding="utf-8", newline="") as f:
                f.write(nearly_full())
            before = keys_of(ini)
            if way == ways[2]:
                program, boxes, errors = start(quit_after_start=True)
            else:
                before_start = opened()
                program, boxes, errors = start()
                up(label, program, before_start)
                if way == ways[0]:
                    program.send_signal(signal.SIGTERM)
                else:
                    choose_exit(label, program)
            check_end(label, program, errors, ini)
            check_message(label, read(boxes), before, keys_of(ini))

            program, boxes, errors = start(quit_after_start=True)
            check_end(label + ", the next start", program, errors, ini)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
