#!/usr/bin/env python3
"""The real program, two copies on one settings file: a data file handed over by a second copy
while the first one ends is opened once, by one of the two, and a hand-over nobody took is never
opened by a later start in place of what that start was asked for. The opens are read from the
usage log, which both copies write (the program's folder is their data folder).

- The first copy ends while a second one hands a file over: the first is held in the countdown
  of its clean-exit check (its hand-over timer does not run yet) when the second leaves the file,
  and SIGTERM then ends it; or the first is up with a record open, and the second is started at
  once after SIGTERM. Every copy ends with 0; the handed-over file is opened once in all.
- The next start, with a file of its own or without one, opens what it was asked for and, once a
  further copy hands a third file over, that file; never the file of the earlier hand-over, nor
  one left in the settings by a copy that is gone (a killed copy, an older version).

  hand_over_at_end.py BIN_DIR WORK_DIR CORPUS_QDL

Exit code 0 = fine, 1 = a check failed (the reason on stderr).
"""
import os
import re
import shutil
import signal
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import real_program  # noqa: E402
from real_program import fail, read, setting, wait_for  # noqa: E402

# Only a hang gets near this.
HANG = 300
SETTINGS = "[Config]\nGoodRun=%d\nAdvice=False\nFileLastLoad=False\n[Parameters]\nRecordAuto=False\n"


class Box:
    def __init__(self, bin_dir, work, name, corpus, good_run, stale=None):
        self.d, self.env = real_program.sandbox(bin_dir, work, name, SETTINGS % good_run)
        self.env["QUANDRELL_MESSAGE_LOG"] = os.path.join(self.d, "boxes.txt")
        self.env["QUANDRELL_E140"] = "none"
        self.ini = os.path.join(self.d, "q.ini")
        self.log = os.path.join(self.d, "Quandrell.log")
        self.files = {}
        for f in ("first", "small", "other", "third"):
            self.files[f] = os.path.join(self.d, "data", f + ".qdl")
            os.makedirs(os.path.dirname(self.files[f]), exist_ok=True)
            shutil.copyfile(corpus, self.files[f])
        if stale:
            with open(self.ini, "a", encoding="utf-8") as f:
                f.write("[Config]\nPathFileToOpen=%s\n" % self.files[stale])

    def start(self, *names):
        return subprocess.Popen([os.path.join(self.d, "Quandrell")] + [self.files[n] for n in names], env=self.env)

    def opens(self, since=0):
        """The files opened, in order, by their names, from the usage log past offset SINCE."""
        named = {path: name for name, path in self.files.items()}
        return [named.get(p, p) for p in re.findall(r', Open file: ([^"\r\n]*)"', read(self.log)[since:])]

    def opened(self, name, times, label, *programs):
        wait_for(lambda: self.opens().count(name) >= times or any(p.poll() is not None for p in programs), HANG,
                 "%s: the open of %s" % (label, name))
        for p in programs:
            if p.poll() is not None:
                fail("%s: a copy ended early (%r); opened %r" % (label, p.returncode, self.opens()))

    def end(self, program, label):
        program.send_signal(signal.SIGTERM)
        real_program.ended(program, label, HANG)


def hand_over_while_ending(box, label, first_up):
    """The first copy ends while the second hands small.qdl over; returns once no copy runs."""
    if first_up:
        first = box.start("first")
        box.opened("first", 1, label, first)
        first.send_signal(signal.SIGTERM)
        second = box.start("small")
    else:
        first = box.start()
        # Up to its countdown: the usage log holds its start, its hand-over timer is not armed.
        wait_for(lambda: ", On" in read(box.log) or first.poll() is not None, HANG, label + ": the first start")
        second = box.start("small")
        wait_for(lambda: setting(box.ini, "Config", "PathFileToOpen") == box.files["small"] or
                 second.poll() is not None, HANG, label + ": the hand-over")
        first.send_signal(signal.SIGTERM)
    real_program.ended(first, label + ", the first copy", HANG)
    # Either the first took the file before its end, and the second has ended, or the second runs
    # on in its place and opens it.
    wait_for(lambda: "small" in box.opens() or second.poll() is not None, HANG, label + ": the second copy")
    if second.poll() is None:
        box.opened("small", 1, label, second)
        box.end(second, label + ", the second copy")
    else:
        real_program.ended(second, label + ", the second copy", HANG)
    if box.opens().count("small") != 1:
        fail("%s: small.qdl opened %d times: %r" % (label, box.opens().count("small"), box.opens()))
    if setting(box.ini, "Config", "PathFileToOpen"):
        fail("%s: a hand-over is left: %r" % (label, setting(box.ini, "Config", "PathFileToOpen")))


def next_start(box, label, own):
    """A start with the file OWN (or none) opens it and then, handed over, third.qdl; nothing else."""
    since = len(read(box.log))
    program = box.start(*([own] if own else []))
    if own:
        box.opened(own, box.opens().count(own) + 1, label, program)
    else:
        wait_for(lambda: ", On" in read(box.log)[since:] or program.poll() is not None, HANG, label + ": the start")
    # The hand-over timer runs in turn: a file left pending would be opened before this one.
    third = box.start("third")
    box.opened("third", 1, label, program)
    real_program.ended(third, label + ", the copy that handed third.qdl over", HANG)
    box.end(program, label)
    expected = ([own] if own else []) + ["third"]
    if box.opens(since) != expected:
        fail("%s: opened %r, expected %r" % (label, box.opens(since), expected))


def main(argv):
    if len(argv) != 4:
        fail(__doc__)
    bin_dir, work, corpus = argv[1], argv[2], argv[3]

    for label, first_up in (("the first copy ending in its start", False),
                            ("the first copy ending with a record open", True)):
        box = Box(bin_dir, work, "ending-" + str(first_up), corpus, 0 if not first_up else 1)
        hand_over_while_ending(box, label, first_up)
        next_start(box, label + ", the next start with other.qdl", "other")

    for label, own in (("a left-over hand-over, a start with other.qdl", "other"),
                       ("a left-over hand-over, a start without a file", None)):
        box = Box(bin_dir, work, "left-" + str(own), corpus, 1, stale="small")
        next_start(box, label, own)
        if "small" in box.opens():
            fail("%s: the left-over small.qdl was opened" % label)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
