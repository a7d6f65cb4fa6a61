"""Checks `qdl-render --view orbit` from outside: writes a record of an orbit pair with the
independent qdl writer (channel 1 upstream "ВБ", channel 2 left bank "ЛБ", runout channels at one
place, one code a µm), renders the orbit window's picture on 400 x 400 and reads the PNG back
with zlib alone:

- the left-bank channel is plotted across (positive to the right) and the upstream channel up
  (positive upwards), on the automatic scale: the first ladder entry above both amplitudes;
- every frame's point lies on the orbit's polyline, in channel 1's colour, where the written
  rule puts it: (200 + code of channel 2 / units per pixel, 200 - code of channel 1 / units per
  pixel), halves to even.

    check_render_orbit.py QDL_RENDER WORKDIR QDLFORMAT_DIR
"""
import json
import math
import os
import shutil
import subprocess
import sys

render, work, formats = sys.argv[1:4]
sys.path.insert(0, formats)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import qdlformat  # noqa: E402
from check_render import read_png, rgb  # noqa: E402

CURRENT_LAYOUT = 20
FRAMES = 2000
RATE = 1000
LADDER = [10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
          1000000, 2000000, 5000000]


def codes_of(f):
    """An ellipse of 130 by 70 codes turning at 2 Hz."""
    a = 2 * math.pi * 2 * (f - 1) / RATE
    return int(round(130 * math.cos(a))), int(round(70 * math.sin(a)))


def write_record(path):
    v = qdlformat.sample_values(CURRENT_LAYOUT, channels_on=[1, 2], data_n=FRAMES, marker_n=0)
    v.update({
        "FreqDesc": RATE, "FreqDescR": RATE, "Imposition": 0, "ChannelDifferential": 0, "ActiveChannel": 1,
        "BlockSizeFFT": 2048, "BlockSizeFFTa": 2048, "BlockSizeFFTr": 2048,
        "ChannelView": [1, 1] + [0] * 30,
        "ChannelType": [0] * 32,
        "ChannelSens": [1.25] * 32,
        "ChannelOffset": [0.0] * 32,
        "ChannelGain": [0] * 32,
        "ChannelBeginPoint": [0.0] * 32,
        "ChannelPlace": ["ТП"] * 32,
        "ChannelDirection": ["ВБ", "ЛБ"] + ["-"] * 30,
        "ChannelColor": [qdlformat.color_with_code(0x1060C0, c + 1) for c in range(32)],
    })
    frames = [codes_of(f) for f in range(1, FRAMES + 1)]
    qdlformat.write_file(path, CURRENT_LAYOUT, v, {0: [a for a, _ in frames], 1: [b for _, b in frames]})
    return v, frames


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    qdl = os.path.join(work, "orbit.qdl")
    v, frames = write_record(qdl)
    settings = os.path.join(work, "q.ini")
    with open(settings, "w") as f:
        f.write("[Parameters]\nAccountOffset=False\nStatusFilterConst=False\n"
                "[Traectoria]\nTraectoriaFirstGarmonic=False\nTraectoriaOtmetchick=False\n")
    out = os.path.join(work, "orbit.png")
    env = dict(os.environ, QUANDRELL_SETTINGS=settings, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run([render, qdl, out, "--view", "orbit", "--size", "400x400"], capture_output=True, text=True,
                       env=env, timeout=300)
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    width, height, rows = read_png(out)
    assert (width, height) == (400, 400), (width, height)
    assert summary["outcome"] == "drawn", summary
    assert (summary["h"], summary["v"], summary["signH"], summary["signV"]) == (2, 1, 1, -1), summary
    largest = max(max(abs(a) for a, _ in frames), max(abs(b) for _, b in frames))
    scale = next(s for s in LADDER if s > largest)
    assert summary["scale"] == scale, (summary, scale)
    upp = scale / 400 * 2
    assert abs(summary["unitsPerPixel"] - upp) < 1e-12, summary
    colour = rgb(v["ChannelColor"][0])
    failures = []
    for f, (a, b) in enumerate(frames[:-1], start=1):
        x, y = round(200 + b / upp), round(200 - a / upp)
        if rows[y][x] != colour:
            failures.append("frame %d: (%d, %d) is %r" % (f, x, y, rows[y][x]))
    if failures:
        print("\n".join(failures[:20]))
        sys.exit(1)
    print("orbit picture: %d frames on their points" % (FRAMES - 1))


if __name__ == "__main__":
    main()
