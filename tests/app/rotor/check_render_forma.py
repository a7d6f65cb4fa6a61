"""Checks `qdl-render --view forma` from outside: writes the 48-pole coil record (the rotor bulges
by 9 % at pole 13, to the right of pole 1, and is flattened by 9 % at pole 37, to the left),
renders the polar chart on 500 x 420 and reads the PNG back with zlib alone:

- the library's result: 48 poles, 5 revolutions at 150 rpm, the largest deviation and the first
  harmonic's amplitude about 9 %, its phase pointing at pole 13 (the phase runs counter-clockwise
  from the top, so pole 13 at 90° clockwise is 270° less the half pole the pole profile lags);
- the picture: the form is red (|deviation| ≥ 8 %) on the right and on the left of the centre and
  green at the top (pole 1, deviation 0).

    check_render_forma.py QDL_RENDER WORKDIR QDLFORMAT_DIR TOOLS_DIR
"""
import json
import os
import shutil
import subprocess
import sys

render, work, formats, tools = sys.argv[1:5]
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, tools)
from check_render import read_png  # noqa: E402

RED, GREEN = (255, 0, 0), (0, 255, 0)


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    record = os.path.join(work, "coil48.qdl")
    subprocess.run([sys.executable, os.path.join(here, "make_coil_record.py"), formats, record], check=True)
    png = os.path.join(work, "forma.png")
    env = dict(os.environ, QUANDRELL_SETTINGS=os.path.join(work, "Quandrell.ini"))
    out = subprocess.run([render, record, png, "--view", "forma", "--size", "500x420"], check=True,
                         capture_output=True, text=True, env=env).stdout
    summary = json.loads(out.strip().splitlines()[-1])
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect(summary["result"] == 0 and not summary["error"], "computed without an error: %s" % summary)
    expect(summary["poles"] == 48, "48 poles: %s" % summary["poles"])
    expect(summary["forms"] == 5, "5 revolutions: %s" % summary["forms"])
    expect(abs(summary["rpm"] - 150) < 0.01, "150 rpm: %s" % summary["rpm"])
    expect(abs(summary["prPi"] - 9) < 0.3, "largest deviation 9 %%: %s" % summary["prPi"])
    expect(abs(summary["amplitude1"] - 9) < 0.3, "first harmonic 9 %%: %s" % summary["amplitude1"])
    expect(262 <= summary["phase1"] <= 270, "first harmonic towards pole 13: %s" % summary["phase1"])

    width, height, rows = read_png(png)
    expect((width, height) == (500, 420), "picture 500 x 420: %d x %d" % (width, height))
    cx, cy = width // 2, height // 2

    def count(colour, xs, ys):
        return sum(1 for y in ys for x in xs if rows[y][x] == colour)

    band = range(cy - 3, cy + 4)
    expect(count(RED, range(int(cx + 0.6 * cy), width), band) > 0, "red on the right (pole 13)")
    expect(count(RED, range(0, int(cx - 0.3 * cy)), band) > 0, "red on the left (pole 37)")
    expect(count(GREEN, range(cx - 3, cx + 4), range(0, int(cy * 0.4))) > 0, "green at the top (pole 1)")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("ok:", summary)


if __name__ == "__main__":
    main()
