#!/usr/bin/env python3
"""The real program on an X server of its own as the client of a session manager (the test tool
built from session_manager.c, which speaks XSMP through libSM), with a record measured into
memory and stopped with F9, not saved:

- the session manager killed (SIGKILL) while the program runs: the program goes on (F9 starts
  and stops its measurement again) and SIGTERM then ends it normally: exit code 0, Config GoodRun
  = 1, the record kept in a data file that the next start names;
- a logout whose session manager is killed at once (SaveYourself with shutdown, nobody to ask),
  or while the program waits for its leave to ask the user (never given): the program keeps the
  record, goes on, and the user's own close (Файл → Выход) then ends it normally; the next start
  names no record kept by the system, and the file is still there;
- a checkpoint (SaveYourself without shutdown, interaction allowed): the program asks nothing
  (no interaction requested, no question), writes no file and the save succeeds; after the
  user's own close the next start names no kept record;
- a logout (SaveYourself with shutdown, interaction allowed) and its Die: the program asks
  whether to end with the data not saved (answered Yes), the save succeeds, and Die ends the
  program normally; the next start names the kept file.

  session_manager_client.py BIN_DIR SESSION_MANAGER_TOOL WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 77 = no Xvfb or xdotool.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
from display_lost_keeps_record import x_server  # noqa: E402
from end_request_keeps_record import next_start, sandbox, start_measuring, told_once  # noqa: E402
from end_with_held_back_settings import choose_exit  # noqa: E402
from real_program import end_by_signals, fail, read, setting, wait_for  # noqa: E402
from save_under_size_limit import keys_to  # noqa: E402

HANG = 300  # seconds: only a hang
MAIN_WINDOW = "^Quandrell v"
QUESTION = "Данные не сохранены, закончить работу с программой?"
STOPPED = "Программа была закрыта системой."


class SessionManager:
    """The test tool running, its lines collected as they come."""

    def __init__(self, tool, label):
        self.label = label
        self.process = subprocess.Popen([tool], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_for_line(lambda line: line.startswith("listening "), "the session manager's start")
        self.ids = self.seen(lambda line: line.startswith("listening "))[0].split(" ", 1)[1]

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def seen(self, match):
        with self.lock:
            return [line for line in self.lines if match(line)]

    def wait_for_line(self, match, what):
        wait_for(lambda: self.seen(match) or self.process.poll() is not None, HANG, self.label + ": " + what)
        if not self.seen(match):
            fail("%s: the session manager ended before %s: %r" % (self.label, what, self.lines))

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def kill(self):
        self.process.kill()
        self.process.wait()

    def end(self):
        if self.process.poll() is None:
            self.kill()


def running(program, label):
    if program.poll() is not None:
        fail("%s: the program ended by itself (%r)" % (label, program.returncode))


def press_f9(program, ini, label, record, what):
    """F9, and the wait until Config Record reads RECORD."""
    running(program, label)
    keys_to(MAIN_WINDOW, label, "F9")
    wait_for(lambda: setting(ini, "Config", "Record") == record or program.poll() is not None, HANG,
             label + ": " + what)
    running(program, label)


def stop(program, ini, label):
    """F9 stops the measurement (the record stays in memory, not saved)."""
    press_f9(program, ini, label, "0", "the stop of the measurement")


def still_answers(program, ini, label):
    """F9 starts the measurement and F9 stops it again."""
    press_f9(program, ini, label, "1", "the measurement started again")
    stop(program, ini, label)


def kept_files(d):
    return glob.glob(os.path.join(d, "Quandrell_*"))


def told_at_next_start(d, env, label, ini):
    """One data file kept, named once by the next start."""
    kept = kept_files(d)
    if len(kept) != 1 or not kept[0].endswith(".qdl"):
        fail("%s: the data folder holds %r, expected one data file" % (label, kept))
    told_once(d, env, label, ini, kept[0], [os.path.join(d, "Quandrell.kept")])


def ended_by_its_user(program, d, env, label, ini):
    """Файл → Выход (the question answered Yes): exit code 0, GoodRun 1; the texts of the next
    start's boxes."""
    choose_exit(label, program)
    if program.returncode != 0:
        fail("%s: exit code %r after Файл → Выход" % (label, program.returncode))
    if setting(ini, "Config", "GoodRun") != "1":
        fail("%s: Config GoodRun is %r after the end" % (label, setting(ini, "Config", "GoodRun")))
    return next_start(d, env, label, "boxes-next.txt", ini)


def run(case, bin_dir, tool, work, display):
    label, name = case.__doc__.strip(), case.__name__
    manager = SessionManager(tool, label)
    program = None
    try:
        # The next starts run offscreen, without a session manager.
        d, env = sandbox(bin_dir, work, name)
        # No authority file of the machine's user: the tool lets its client in without one.
        session_env = dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=display, SESSION_MANAGER=manager.ids,
                           ICEAUTHORITY=os.path.join(d, "no-ice-authority"))
        ini = os.path.join(d, "q.ini")
        program = start_measuring(d, session_env, label, ini)
        manager.wait_for_line(lambda line: line == "registered", "the program's registration")
        stop(program, ini, label)
        if kept_files(d):
            fail(label + ": a data file before the session manager asked for anything")
        case(manager, program, d, env, label, ini)
    finally:
        manager.end()
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()


def killed(manager, program, d, env, label, ini):
    """the session manager killed while the program runs"""
    manager.kill()
    still_answers(program, ini, label)
    end_by_signals(program, d, label, [signal.SIGTERM])
    told_at_next_start(d, env, label, ini)


def killed_after_logout(manager, program, d, env, label, ini):
    """a logout whose session manager is killed at once"""
    killed_in_logout(manager, program, d, env, label, ini, "save both 1 none", "sent save")


def killed_while_asking(manager, program, d, env, label, ini):
    """a logout whose session manager is killed while the program waits for leave to ask"""
    killed_in_logout(manager, program, d, env, label, ini, "save both 1 any hold", "interact-request")


def killed_in_logout(manager, program, d, env, label, ini, save, killed_after):
    """The session manager sends SAVE and is killed once it has said KILLED_AFTER."""
    manager.send(save)
    manager.wait_for_line(lambda line: line == killed_after, killed_after)
    manager.kill()
    wait_for(lambda: kept_files(d) or program.poll() is not None, HANG, label + ": the record kept for the logout")
    running(program, label)
    kept = kept_files(d)
    still_answers(program, ini, label)
    boxes = ended_by_its_user(program, d, env, label, ini)
    if STOPPED in boxes:
        fail("%s: the next start tells of an end by the system:\n%s" % (label, boxes))
    if not all(os.path.isfile(f) for f in kept):
        fail("%s: the file kept for the logout is gone: %r" % (label, kept))


def checkpoint(manager, program, d, env, label, ini):
    """a checkpoint of the session"""
    manager.send("save both 0 any")
    manager.wait_for_line(lambda line: line.startswith("done "), "the end of the checkpoint")
    if manager.seen(lambda line: line == "interact-request"):
        fail(label + ": the program asked the session manager to interact with the user")
    if "done 1" not in manager.seen(lambda line: line.startswith("done ")):
        fail("%s: the checkpoint failed: %r" % (label, manager.lines))
    if QUESTION in read(os.path.join(d, "boxes-run.txt")):
        fail(label + ": the program asked about ending")
    if kept_files(d):
        fail("%s: the checkpoint left %r" % (label, kept_files(d)))
    still_answers(program, ini, label)
    boxes = ended_by_its_user(program, d, env, label, ini)
    if STOPPED in boxes:
        fail("%s: the next start tells of an end by the system:\n%s" % (label, boxes))


def logout(manager, program, d, env, label, ini):
    """a logout and its Die"""
    manager.send("save both 1 any")
    manager.wait_for_line(lambda line: line.startswith("done "), "the end of the logout's save")
    if not manager.seen(lambda line: line == "interact-request"):
        fail(label + ": the program did not ask to interact with the user")
    if "done 1" not in manager.seen(lambda line: line.startswith("done ")):
        fail("%s: the save failed: %r" % (label, manager.lines))
    if QUESTION not in read(os.path.join(d, "boxes-run.txt")):
        fail(label + ": the program did not ask about ending")
    manager.send("die")
    try:
        code = program.wait(HANG)
    except subprocess.TimeoutExpired:
        fail(label + ": Die did not end the program")
    if code != 0 or setting(ini, "Config", "GoodRun") != "1":
        fail("%s: exit code %r, Config GoodRun %r" % (label, code, setting(ini, "Config", "GoodRun")))
    told_at_next_start(d, env, label, ini)


def main(argv):
    if len(argv) != 4:
        fail(__doc__)
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("Xvfb or xdotool missing: skipped")
        return 77
    bin_dir, tool, work = argv[1], argv[2], argv[3]
    server, display = x_server()
    try:
        os.environ["DISPLAY"] = display  # for xdotool
        for case in (killed, killed_after_logout, killed_while_asking, checkpoint, logout):
            run(case, bin_dir, tool, work, display)
    finally:
        server.kill()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
