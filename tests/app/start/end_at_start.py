#!/usr/bin/env python3
"""The real program ended by SIGTERM while it starts, as a shutdown or a kill can end it. Every
run ends with exit code 0 and loses nothing:

- on the start screen (it has rotated its picture index, Config StartUpPicture, in the settings
  file): the program does not start; the settings stay as they were, the clean-exit marker
  Config GoodRun of the last run included, and the usage log has no entry of the run;
- in the countdown "Загрузка конфигурации" of the clean-exit check after an unclean end (the
  usage log holds the start): the countdown ends as by Esc, keeping the settings, and the
  program closes as after a request later on: marker 1, the log's "Off" line.

The next start, without a person, comes up and ends with 0. Settings are read with configparser.

  end_at_start.py BIN_DIR WORK_DIR

Exit code 0 = fine, 1 = a check failed (the reason on stderr).
"""
import os
import signal
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import real_program  # noqa: E402
from real_program import fail, read, setting, wait_for  # noqa: E402

# Only a hang gets near this.
HANG = 300


def main(argv):
    if len(argv) != 3:
        fail(__doc__)
    bin_dir, work = argv[1], argv[2]
    cases = (
        # label, the last run's marker, when the start is far enough, what the end leaves
        ("the start screen", "1", lambda ini, log: setting(ini, "Config", "StartUpPicture") == "2",
         {"GoodRun": "1", "Agregat": "3", "StartUpPicture": "2"}),
        ("the countdown of the clean-exit check", "0",
         lambda ini, log: ", On" in read(log),
         {"GoodRun": "1", "Agregat": "3"}),
    )
    for label, good_run, started, left in cases:
        d, env = real_program.sandbox(
            bin_dir, work, label.split()[1],
            "[Config]\nGoodRun=%s\nAgregat=3\nStartUpPicture=1\nAdvice=False\n[Parameters]\nRecordAuto=False\n"
            % good_run, QUANDRELL_E140="none")
        env["QUANDRELL_MESSAGE_LOG"] = os.path.join(d, "boxes.txt")
        ini = os.path.join(d, "q.ini")
        log = os.path.join(d, "Quandrell.log")
        program = subprocess.Popen([os.path.join(d, "Quandrell")], env=env)
        wait_for(lambda: started(ini, log) or program.poll() is not None, HANG, label + ": the start")
        if program.poll() is not None:
            fail("%s: the program ended by itself (%r)" % (label, program.returncode))
        program.send_signal(signal.SIGTERM)
        real_program.ended(program, label, HANG)
        for key, value in left.items():
            if setting(ini, "Config", key) != value:
                fail("%s: Config %s is %r, expected %r" % (label, key, setting(ini, "Config", key), value))
        text = read(log)
        if good_run == "1" and text:
            fail("%s: the usage log has entries of a run that did not start:\n%s" % (label, text))
        if good_run == "0" and not text.endswith(", Off\r\n\"\r\n"):
            fail("%s: no \"Off\" line at the end of the usage log:\n%s" % (label, text))
        done = subprocess.run([os.path.join(d, "Quandrell")], env=dict(env, QUANDRELL_QUIT_AFTER_START="1"),
                              timeout=HANG)
        if done.returncode != 0:
            fail("%s: the next start ended with %r" % (label, done.returncode))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
