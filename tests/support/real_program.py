"""The real program in a folder of its own, for the test scripts that run it as a user's system
does: the program and its two libraries copied into the folder (which is then also its data
folder: the usage log and the data files it keeps land there), a settings file, and the
environment of a run without a display and without a person.
"""
import configparser
import os
import shutil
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


def setting(ini, section, key):
    """A key of the settings file as configparser reads it; None when missing or unreadable."""
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str
    try:
        parser.read(ini, encoding="utf-8")
    except configparser.Error:
        return None
    return parser.get(section, key, fallback=None)


def sandbox(bin_dir, work, name, ini_text, **env_values):
    """The folder WORK/NAME made afresh with the program and the settings file q.ini holding
    INI_TEXT; returns the folder and the environment of a run (real message boxes unless
    QUANDRELL_MESSAGE_LOG is given, the offscreen platform, the folder's own runtime and
    desktop data folders) with ENV_VALUES added."""
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(os.path.join(d, "runtime"), mode=0o700)
    for f in FILES:
        shutil.copy2(os.path.join(bin_dir, f), d)
    with open(os.path.join(d, "q.ini"), "w", encoding="utf-8") as f:
        f.write(ini_text)
    env = dict(os.environ)
    env.pop("QUANDRELL_MESSAGE_LOG", None)
    env.update(QT_QPA_PLATFORM="offscreen", QUANDRELL_SETTINGS=os.path.join(d, "q.ini"),
               XDG_RUNTIME_DIR=os.path.join(d, "runtime"), XDG_DATA_HOME=os.path.join(d, "xdg"))
    env.update(env_values)
    return d, env


def stacks_of(pid):
    """The stacks of the threads of the running process PID as gdb prints them, or "" without gdb
    (or where the system does not let it attach): what a hung program waits on."""
    if not shutil.which("gdb"):
        return ""
    try:
        done = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 30"],
                              capture_output=True, text=True, errors="replace", timeout=120)
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return "\n".join(line for line in done.stdout.splitlines() if line.startswith(("#", "Thread ")))


def ended(program, label, seconds=300):
    """Waits for PROGRAM to end (SECONDS only tell a hang from an end) and checks exit code 0."""
    try:
        code = program.wait(seconds)
    except subprocess.TimeoutExpired:
        stacks = stacks_of(program.pid)
        program.kill()
        program.wait()
        fail(label + ": the program did not end" + ("; where it waited:\n" + stacks if stacks else ""))
    if code != 0:
        fail("%s: exit code %r" % (label, code))


def end_by_signals(program, d, label, signals, seconds=120, flood=None, ini=None, log=True):
    """Sends the signals to the running program (a moment apart) and checks the normal end: exit
    code 0 and Config GoodRun = 1 in INI (q.ini of D unless given); with LOG, the usage log of D
    ending with its "Off" line, which is returned. With FLOOD, that signal follows every 5 ms
    until the program has ended: requests that come while it ends change nothing."""
    for s in signals:
        program.send_signal(s)
        time.sleep(0.02)
    end = time.monotonic() + seconds
    while flood is not None and program.poll() is None and time.monotonic() < end:
        program.send_signal(flood)
        time.sleep(0.005)
    ended(program, label + ": after the request", max(1, end - time.monotonic()))
    ini = ini or os.path.join(d, "q.ini")
    if setting(ini, "Config", "GoodRun") != "1":
        fail("%s: Config GoodRun is %r after the end" % (label, setting(ini, "Config", "GoodRun")))
    if not log:
        return ""
    text = read(os.path.join(d, "Quandrell.log"))
    if not text.endswith(", Off\r\n\"\r\n"):
        fail(label + ": no \"Off\" line at the end of the usage log")
    return text


SCREEN = "1366x768x24"


def on_virtual_x(script, argv):
    """None when a display is there; else the exit code of SCRIPT run again with ARGV on a
    virtual X server, or 77 (skipped) when xvfb-run or xdotool is missing."""
    if os.environ.get("DISPLAY"):
        return None
    if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
        print("xvfb-run or xdotool missing: skipped")
        return 77
    return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 " + SCREEN,
                           sys.executable, os.path.abspath(script), *argv[1:]]).returncode


def xdotool(*arguments):
    """xdotool's output, or None when it failed (a window it looked at may have closed meanwhile)."""
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def window_named(pattern):
    """The first visible window whose title matches, or None."""
    found = xdotool("search", "--onlyvisible", "--name", pattern)
    return found.split()[0] if found else None
