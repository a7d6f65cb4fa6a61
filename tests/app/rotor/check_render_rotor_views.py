"""Checks `qdl-render --view diagram` and `--view formaspectr` from outside: writes the 48-pole
coil record (make_coil_record.py), computes its rotor shape here from the samples by the written rules of the
computation (revolution starts after the marker pulses, poles counted in the first revolution,
the RMS of each pole's part of every revolution against the revolution's mean, the harmonics of
the pole profile stretched onto 1024 points), renders both views on a white background and reads
the PNGs back with zlib alone:

- the diagram's bar of every pole ends at the row of the mean form's deviation (kept within the
  axis of +-5 %), in its level colour;
- the spectrum's bar of every harmonic ends at the row of its mean amplitude, the largest
  amplitude of any revolution being the top grid line.

    check_render_rotor_views.py QDL_RENDER WORKDIR QDLFORMAT_DIR TOOLS_DIR
"""
import cmath
import json
import math
import os
import shutil
import subprocess
import sys

render, work, formats, tools = sys.argv[1:5]
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, formats)
sys.path.insert(0, tools)
sys.path.insert(0, here)
from check_render import read_png  # noqa: E402
import make_coil_record  # noqa: E402

GREEN, YELLOW, RED, CYAN = (0, 255, 0), (255, 255, 0), (255, 0, 0), (0, 255, 255)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def half_even(x):
    return int(round(x))  # Python rounds halves to even


def first(seq, start, pred):
    for i in range(start, len(seq)):
        if pred(seq[i]):
            return i
    return -1


def rotor_shape(marker, coil):
    """Poles, revolutions, deviations dev[t][pole] (t = 0 the mean form) and the harmonics."""
    n = len(marker)
    mean = sum(marker) / n
    a, b = abs(math.trunc(max(marker) - mean)), abs(math.trunc(min(marker) - mean))
    level = math.trunc(max(marker) * 0.5) if a > b else math.trunc(min(marker) * 0.5)
    assert level > mean
    sign = 1 if coil[first(marker, 0, lambda c: c > level)] > 0 else -1
    starts, pos = [], 0
    while True:
        pulse = first(marker, pos, lambda c: c > level)
        if pulse < 0 or n - pulse < 100:
            break
        start = first(coil, pulse, (lambda c: c <= 0) if sign == 1 else (lambda c: c >= 0))
        starts.append(start)
        pos = first(marker, start, lambda c: c < level)
        if pos < 0:
            break
    turns = len(starts) - 1
    cmean = sum(coil) / n
    upper = trunc_div(max(coil) - math.trunc(cmean), 4)
    lower = trunc_div(min(coil) - math.trunc(cmean), 4)
    state, poles = -sign, 0
    for i in range(starts[0], starts[1]):
        d = coil[i] - cmean
        if (state == 1 and d > upper) or (state == -1 and d < lower):
            poles, state = poles + 1, -state
    dev = [[0.0] * (poles + 1) for _ in range(turns + 1)]
    for t in range(1, turns + 1):
        w = (starts[t] - starts[t - 1]) // poles
        rms = [0.0] * (poles + 1)
        for p in range(1, poles + 1):
            a0 = starts[t - 1] + (p - 1) * w
            rms[poles - p + 1] = math.sqrt(sum((coil[i] - cmean) ** 2 for i in range(a0, a0 + w)) / w)
        m = sum(rms[1:]) / poles
        for k in range(1, poles + 1):
            dev[t][k] = (rms[k] - m) / m * 100
    for k in range(1, poles + 1):
        dev[0][k] = sum(dev[t][k] for t in range(1, turns + 1)) / turns
    amp = [[0.0] * 10 for _ in range(turns + 1)]
    for t in range(1, turns + 1):
        x = [dev[t][int(poles / 1024 * k + 1)] for k in range(1024)]
        for h in range(1, 10):
            amp[t][h] = abs(sum(x[k] * cmath.exp(-2j * math.pi * h * k / 1024) for k in range(1024))) / 512
    for h in range(1, 10):
        amp[0][h] = sum(amp[t][h] for t in range(1, turns + 1)) / turns
    largest = max(amp[t][h] for t in range(1, turns + 1) for h in range(1, 10))
    return poles, turns, dev, amp, largest


def run(qdl, view, out, size):
    settings = os.path.join(work, "q.ini")
    with open(settings, "w") as f:
        f.write("[Config]\nColorBackKitSel=0\n")
    env = dict(os.environ, QUANDRELL_SETTINGS=settings, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([render, qdl, out, "--view", view, "--size", "%dx%d" % size], capture_output=True,
                       text=True, env=env, timeout=300)
    assert r.returncode == 0, r.stdout + r.stderr
    return json.loads(r.stdout)


def level_colour(v):
    return GREEN if abs(v) <= 3 else YELLOW if abs(v) < 8 else RED


def bar_end(rows, x, downwards, colour):
    """The first row of the colour in column x, from the top (downwards) or from the bottom."""
    order = range(len(rows)) if downwards else range(len(rows) - 1, -1, -1)
    return next((y for y in order if rows[y][x] == colour), -1)


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    qdl = os.path.join(work, "coil48.qdl")
    subprocess.run([sys.executable, os.path.join(here, "make_coil_record.py"), formats, qdl], check=True)
    coil, marker = make_coil_record.coil_record()
    poles, turns, dev, amp, largest = rotor_shape(marker, coil)
    failures = []

    size = (640, 400)
    d = run(qdl, "diagram", os.path.join(work, "diagram.png"), size)
    assert (d["error"], d["poles"], d["revolutions"], d["scale"]) == (False, poles, turns, 5), (d, poles, turns)
    assert abs(d["spectrMax"] - largest) < 1e-6, (d, largest)
    width, height, rows = read_png(os.path.join(work, "diagram.png"))
    x0, s = d["margin"], 5
    y0 = height // 2
    m = (y0 - x0) / s
    slot = (width - 2 * x0) / (poles + 0.5)
    checked = 0
    for k in range(1, poles + 1):
        v = dev[0][k]
        if min(abs(abs(v) - 3), abs(abs(v) - 8)) < 0.05 or abs(v) * m < 4:
            continue  # a colour on the edge of its band, or a bar within the pole numbers
        x = half_even(x0 + slot / 2 + (k - 1) * slot)
        want = half_even(min(max(y0 - m * v, y0 - s * m), y0 + s * m))
        # A bar above the zero line begins at its level, one below it ends a row before its level.
        got = bar_end(rows, x, True, level_colour(v)) if v > 0 else bar_end(rows, x, False, level_colour(v)) + 1
        checked += 1
        if abs(got - want) > 1:
            failures.append("pole %d: %.3f %% ends at row %d, not %d" % (k, v, got, want))
    assert checked > 20, checked

    f = run(qdl, "formaspectr", os.path.join(work, "formaspectr.png"), size)
    assert (f["error"], f["scale"]) == (False, 5), f
    width, height, rows = read_png(os.path.join(work, "formaspectr.png"))
    mm = f["margin"]
    right, base = width - mm, height - mm
    step = (right - mm) / 10
    k = (height - 2 * mm) / largest
    g = half_even(mm + step)
    for h in range(1, 10):
        want = half_even(base - k * amp[0][h])
        got = bar_end(rows, g, True, CYAN) - 1  # the outline's row above the fill
        if want >= base - 2:
            got = want if got < 0 else got  # a bar of two rows or less is its outline alone
        if abs(got - want) > 1:
            failures.append("harmonic %d: %.4f %% ends at row %d, not %d" % (h, amp[0][h], got, want))
        g = half_even(step + g)
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("rotor views: %d poles, %d revolutions; %d bars of the diagram and 9 harmonics on their rows"
          % (poles, turns, checked))


if __name__ == "__main__":
    main()
