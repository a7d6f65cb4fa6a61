#!/usr/bin/env python3
"""The real program, a first copy running and further copies handing data files over to it, as a
file manager does that opens several files at once. The opens are read from the usage log.

- Settings in a file whose name takes the longest a name may (255 bytes): three copies started
  at once, each with one data file, all end with 0, and the running copy opens all three files,
  each once.
- The running copy stopped (SIGSTOP): two copies started at once with a file each end by
  themselves, without a person. The one whose turn came first leaves its file in the settings
  and ends with 0; the other one would replace that file, and ends with 1 and a message that
  its file was not handed over, the running copy not answering. Once the running copy resumes
  (SIGCONT), it opens the file that was left, and not the other one.

  hand_over_turns.py BIN_DIR WORK_DIR CORPUS_QDL

Exit code 0 = fine, 1 = a check failed (the reason on stderr).
"""
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import real_program  # noqa: E402
from real_program import fail, read, setting, wait_for  # noqa: E402

# Only a hang gets near this.
HANG = 300
SETTINGS = "[Config]\nGoodRun=1\nAdvice=False\nFileLastLoad=False\n[Parameters]\nRecordAuto=False\n"


def long_name(size):
    """A file name of SIZE bytes: Cyrillic letters (two bytes each), a Latin one where needed."""
    name = "Настройки агрегата 2 "
    while len((name + "я").encode()) <= size - 4:
        name += "я"
    while len((name + ".ini").encode()) < size:
        name += "x"
    name += ".ini"
    assert len(name.encode()) == size
    return name


class Box:
    def __init__(self, bin_dir, work, name, corpus, files, settings_name="q.ini"):
        self.d, self.env = real_program.sandbox(bin_dir, work, name, SETTINGS)
        self.ini = os.path.join(self.d, settings_name)
        if settings_name != "q.ini":
            os.rename(os.path.join(self.d, "q.ini"), self.ini)
        self.env.update(QUANDRELL_SETTINGS=self.ini, QUANDRELL_MESSAGE_LOG=os.path.join(self.d, "boxes.txt"),
                        QUANDRELL_E140="none")
        self.log = os.path.join(self.d, "Quandrell.log")
        self.files = {}
        for f in files:
            self.files[f] = os.path.join(self.d, "data", f + ".qdl")
            os.makedirs(os.path.dirname(self.files[f]), exist_ok=True)
            shutil.copyfile(corpus, self.files[f])

    def start(self, *names):
        return subprocess.Popen([os.path.join(self.d, "Quandrell")] + [self.files[n] for n in names], env=self.env)

    def opens(self):
        """The files opened, in order, by their names, from the usage log."""
        named = {path: name for name, path in self.files.items()}
        return [named.get(p, p) for p in re.findall(r', Open file: ([^"\r\n]*)"', read(self.log))]

    def boxes(self):
        return read(os.path.join(self.d, "boxes.txt"))

    def opened(self, names, label, first):
        """Waits until each of NAMES has been opened (the first copy running all along)."""
        wait_for(lambda: all(n in self.opens() for n in names) or first.poll() is not None, HANG,
                 "%s: the opens of %s (opened %r)" % (label, ", ".join(names), self.opens()))
        if first.poll() is not None:
            fail("%s: the running copy ended (%r); opened %r" % (label, first.returncode, self.opens()))

    @contextlib.contextmanager
    def first_copy(self, label):
        """The first copy, up with its main window: it has opened first.qdl of its command line.
        A check that fails while it runs ends it (killed), so that no copy outlives the test."""
        first = self.start("first")
        try:
            self.opened(["first"], label + ": the start", first)
            yield first
        except BaseException:
            first.send_signal(signal.SIGCONT)
            first.kill()
            first.wait()
            raise

    def stop_when_idle(self, first, label):
        """Stops the running copy (SIGSTOP) at a moment it holds no lock of the settings (a copy
        stopped while it writes them keeps every other copy from writing them: that one is not
        asked for here)."""
        def stopped():
            first.send_signal(signal.SIGSTOP)
            # The stop takes effect a moment after the signal is sent.
            wait_for(lambda: read("/proc/%d/stat" % first.pid).rpartition(")")[2].split()[:1] == ["T"], HANG,
                     label + ": the stop")
            if not os.path.exists(self.ini + ".lock"):
                return True
            first.send_signal(signal.SIGCONT)
            time.sleep(0.05)
            return False
        wait_for(stopped, HANG, label + ": a stop outside a write of the settings")

    def end(self, first, label):
        first.send_signal(signal.SIGTERM)
        real_program.ended(first, label + ", the running copy", HANG)


def ended_with(program, label):
    """The exit code of a copy that ends by itself (HANG only tells a hang from an end)."""
    try:
        return program.wait(HANG)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        fail(label + ": the copy did not end by itself")


def three_at_once(bin_dir, work, corpus):
    label = "three copies at once, settings named in 255 bytes"
    box = Box(bin_dir, work, "three", corpus, ("first", "a", "b", "c"), long_name(255))
    with box.first_copy(label) as first:
        copies = [box.start(n) for n in ("a", "b", "c")]
        for n, p in zip(("a", "b", "c"), copies):
            real_program.ended(p, "%s, the copy with %s.qdl" % (label, n), HANG)
        box.opened(["a", "b", "c"], label, first)
        box.end(first, label)
    opens = box.opens()
    if sorted(opens) != ["a", "b", "c", "first"]:
        fail("%s: opened %r, expected first.qdl and then a, b and c once each" % (label, opens))
    if "не передан" in box.boxes():
        fail("%s: a file was not handed over: %r" % (label, box.boxes()))
    if setting(box.ini, "Config", "PathFileToOpen"):
        fail("%s: a hand-over is left: %r" % (label, setting(box.ini, "Config", "PathFileToOpen")))


def running_copy_stopped(bin_dir, work, corpus):
    label = "the running copy stopped"
    box = Box(bin_dir, work, "stopped", corpus, ("first", "x", "y"))
    with box.first_copy(label) as first:
        box.stop_when_idle(first, label)
        copies = {n: box.start(n) for n in ("x", "y")}
        codes = {n: ended_with(p, "%s, the copy with %s.qdl" % (label, n)) for n, p in copies.items()}
        left = [n for n, code in codes.items() if code == 0]
        refused = [n for n, code in codes.items() if code == 1]
        if len(left) != 1 or len(refused) != 1:
            fail("%s: exit codes %r, expected one 0 and one 1; messages %r" % (label, codes, box.boxes()))
        left, refused = left[0], refused[0]
        pending = setting(box.ini, "Config", "PathFileToOpen")
        if pending != box.files[left]:
            fail("%s: the settings hold %r, expected %s.qdl left for the running copy" % (label, pending, left))
        notice = "Файл не передан работающей копии программы:\n%s\nРаботающая копия программы не отвечает." % (
            box.files[refused])
        if notice not in box.boxes() or box.boxes().count("не передан") != 1:
            fail("%s: expected the one message %r, the messages are %r" % (label, notice, box.boxes()))
        if box.opens() != ["first"]:
            fail("%s: opened %r while stopped" % (label, box.opens()))
        first.send_signal(signal.SIGCONT)
        box.opened([left], label + ", resumed", first)
        box.end(first, label)
    if box.opens() != ["first", left]:
        fail("%s: opened %r, expected first.qdl and %s.qdl" % (label, box.opens(), left))
    if setting(box.ini, "Config", "PathFileToOpen"):
        fail("%s: a hand-over is left: %r" % (label, setting(box.ini, "Config", "PathFileToOpen")))


def main(argv):
    if len(argv) != 4:
        fail(__doc__)
    bin_dir, work, corpus = argv[1], argv[2], argv[3]
    three_at_once(bin_dir, work, corpus)
    running_copy_stopped(bin_dir, work, corpus)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
