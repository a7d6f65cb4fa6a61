"""Checks `qdl-render --view spectrum` from outside: writes a one-channel record of three tones
with the independent qdl writer, renders the spectrum window's picture and reads the PNG back
with zlib alone:

- on the range 0-10 Hz with 64 pixels per hertz and lines 1/64 Hz apart (exactly one pixel per
  line: the lines are drawn one by one) only the 5 Hz line stands above the baseline, as a bar
  up to the row its amplitude gives on the full scale of the ladder;
- on the range 0-10 kHz (a third of a pixel per line: the column reduction) every column's top
  matches a numpy spectrum of the same codes reduced by the Python port of the reduction.

and `qdl-render --view cascade`: four blocks of the same record on 700 x 380 with the default depth
point; the front panel shows the last block's tones as bars up to the rows that a numpy
spectrum of that block and the panel's decades give.

    check_render_spectrum.py QDL_RENDER WORKDIR QDLFORMAT_DIR SPECTR_ORACLE_DIR
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys

render, work, formats, oracles = sys.argv[1:5]
sys.path.insert(0, formats)
sys.path.insert(0, oracles)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy  # noqa: E402
import qdlformat  # noqa: E402
import spectr_oracle  # noqa: E402
from check_render import read_png, rgb  # noqa: E402

CURRENT_LAYOUT = 20
FRAMES = 65536
RATE = 1024  # lines 1/64 Hz apart over the whole record
TONES = [(5, 800, 0.0), (47, 300, 1.0), (230, 120, 2.0)]  # Hz, codes, phase


def code(f):
    t = (f - 1) / RATE
    return int(round(sum(a * math.sin(2 * math.pi * hz * t + p) for hz, a, p in TONES)))


def write_record(path):
    v = qdlformat.sample_values(CURRENT_LAYOUT, channels_on=[1], data_n=FRAMES, marker_n=0)
    v.update({
        "FreqDesc": RATE, "FreqDescR": RATE, "Imposition": 0, "ChannelDifferential": 0, "ActiveChannel": 1,
        "BlockSizeFFT": 65536, "BlockSizeFFTa": 65536, "BlockSizeFFTr": 65536,
        "ChannelView": [1] + [0] * 31,
        "ChannelType": [1] * 32,
        "ChannelSens": [1.0] * 32,
        "ChannelOffset": [0.0] * 32,
        "ChannelGain": [0] * 32,
        "ChannelColor": [qdlformat.color_with_code(0x1060C0, c + 1) for c in range(32)],
    })
    codes = [code(f) for f in range(1, FRAMES + 1)]
    qdlformat.write_file(path, CURRENT_LAYOUT, v, {0: codes})
    return v, codes


def run(args, settings):
    env = dict(os.environ, QUANDRELL_SETTINGS=settings, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([render] + args, capture_output=True, text=True, env=env, timeout=300)


def settings_file(scale):
    """The range and the histograms; no guide lines, no assessment."""
    path = os.path.join(work, "q%d.ini" % scale)
    with open(path, "w") as f:
        f.write("[Config]\nScaleSpectr=%d\nBlockSizeFFTa=65536\nBlockSizeFFTr=65536\n"
                "[Spectr]\nSpectrViewType=0\nViewGarmonic=0\nViewLinesProbeFreq=False\nEvaluation=0\n"
                "[Spectrum]\nSpectrumViewType=0\n" % scale)
    return path


def decade_offsets(width, divisions, step, lines):
    """Offsets of lines 1.. of a cascade block in its panel: by decades 0-10, 10-100, 100-1000 Hz."""
    c1 = min(int(spectr_oracle.half_even(10 / step)), lines) or 1
    c2f = int(spectr_oracle.half_even(100 / step - 1))
    c2 = min(c2f, lines)
    c3f = int(spectr_oracle.half_even(1000 / step))
    c3 = min(c3f, lines - 1)
    w1, w23 = width * 10 / divisions, width * 9 / divisions
    s1 = w1 / c1
    s2 = w23 / (c2f - c1) if c2f > c1 else 0
    s3 = w23 / (c3f - c2) if c3f > c2 else 0
    offsets, u = {}, s1
    for i in range(1, c1):
        offsets[i], u = u, u + s1
    for i in range(c1, c2):
        offsets[i], u = u, u + s2
    for i in range(c2, c3 + 1):
        offsets[i], u = u, u + s3
    return offsets


def top_row(rows, x, colour):
    for y, row in enumerate(rows):
        if row[x] == colour:
            return y
    return -1


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    qdl = os.path.join(work, "tones.qdl")
    v, codes = write_record(qdl)
    samples = os.path.join(work, "tones.i16")
    with open(samples, "wb") as f:
        f.write(struct.pack("<%dh" % len(codes), *codes))
    colour = rgb(v["ChannelColor"][0])
    amp, _, step, lines, largest = spectr_oracle.spectrum(samples, RATE, 65536, 1.0, 1)
    failures = []

    # 0-10 Hz on 640 px: one pixel per line, line n at x = n.
    out = os.path.join(work, "ten.png")
    r = run([qdl, out, "--view", "spectrum", "--size", "640x400"], settings_file(0))
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    width, height, rows = read_png(out)
    assert (width, height) == (640, 400), (width, height)
    assert summary["lineN"] == lines and abs(summary["stepDesc"] - step) < 1e-12, summary
    assert summary["divisions"] == 10 and summary["lineStep"][0] == 1.0, summary
    if abs(summary["spectrMax"] - largest) > 1:
        failures.append("largest line %r, numpy %r" % (summary["spectrMax"], largest))
    full = next(v for v in spectr_oracle.LADDER if v > spectr_oracle.half_even(largest))
    upp = full / 400
    for x in range(1, 639):
        # A bar from the baseline (under the frame) up to the line's row.
        expected = round(399 - amp[x - 1] / upp)
        got = top_row(rows, x, colour)
        if expected < 399 and got != expected:
            failures.append("0-10 Hz column %d: top %d, expected %d" % (x, got, expected))
        elif expected >= 399 and got not in (-1, 399):
            failures.append("0-10 Hz column %d: a bar up to %d where no line stands" % (x, got))
    if top_row(rows, 320, colour) != round(399 - 2 * 800 * 1.25 / upp):
        failures.append("the 5 Hz line is not at its amplitude")

    # 0-10 kHz on 800 px: the column reduction.
    out = os.path.join(work, "wide.png")
    r = run([qdl, out, "--view", "spectrum", "--size", "800x300"], settings_file(3))
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    width, height, rows = read_png(out)
    assert (width, height) == (800, 300) and summary["divisions"] == 37, summary
    top, _ = spectr_oracle.column_reduction(amp, lines, step, 800, 299, full / 300, 37)
    bars = exact = 0
    for x in range(1, 799):
        got = top_row(rows, x, colour)
        if top[x] < 297:
            # A bar from the baseline to one row under the column's top.
            bars += 1
            if abs(got - (top[x] + 1)) > 1:
                failures.append("0-10 kHz column %d: top %d, expected %d" % (x, got, top[x] + 1))
            exact += got == top[x] + 1
        elif got not in (-1, 297, 298, 299):
            failures.append("0-10 kHz column %d: a bar up to %d where the lines are low" % (x, got))
    # The three tones, each in its column.
    if bars < 3 or exact < bars - 1:
        failures.append("0-10 kHz: %d tall columns, %d exact" % (bars, exact))

    # The cascade: four blocks of 16,384 frames, lines 1/16 Hz apart, 0-1 kHz on 700 x 380.
    out = os.path.join(work, "cascade.png")
    r = run([qdl, out, "--view", "cascade", "--size", "700x380"], settings_file(2))
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    width, height, rows = read_png(out)
    assert (width, height) == (700, 380), (width, height)
    assert (summary["count"], summary["blockLength"], summary["transformLength"]) == (4, 16384, 16384), summary
    assert (summary["xd"], summary["yd"]) == (500, 200), summary
    size = 16384
    blocks = [2 * 2.5 / size * abs(numpy.fft.fft(codes[a * size:(a + 1) * size]))[1:size // 2]
              for a in range(4)]
    m = max(int(b.max()) for b in blocks)
    if abs(summary["M"] - m) > 1:
        failures.append("cascade M %r, numpy %r" % (summary["M"], m))
    scale = next(v for v in spectr_oracle.LADDER if v > spectr_oracle.half_even(m))
    k = scale / 150  # Ly = 380 - 200 - 30
    offsets = decade_offsets(470, 28, 1024 / size, size // 2)
    x0, yb = 30, 199  # the front panel: block 3
    for hz, _, _ in TONES:
        line = hz * 16
        x = round(x0 + offsets[line])
        y = round(150 - blocks[3][line - 1] / k + yb)
        # A bar from the baseline up to the row after the line's point.
        if rows[y + 1][x] != colour or rows[y][x] == colour:
            failures.append("cascade: the %d Hz bar of the front panel does not end at row %d (column %d)"
                            % (hz, y + 1, x))

    for f in failures[:20]:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
