"""Checks qdl-render from outside: writes 32-channel data files with the independent qdl writer,
renders them, reads the PNG back with zlib alone and compares the pixels with what the signal
picture's rules give for the known codes: each shown channel's envelope strokes in its colour
at the rows of its largest and smallest code per column, the staircase at a zoomed window, the
channels shown without and with --overlay, the frame, and the refusal of a file that is none.

    check_render.py QDL_RENDER WORKDIR QDLFORMAT_DIR
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

render, work, formats = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, formats)
import qdlformat  # noqa: E402

CURRENT_LAYOUT = 20
FRAMES = 65536
RATE = 1000


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def rgb(bgr):
    return (bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)


def code(c, f):
    """Channel slot c, frame f (1-based): a square wave of +-(200 + 10 c) codes; period 1000."""
    a = 200 + 10 * c
    return a if (f // 500) % 2 == 0 else -a


def write_record(path, shown):
    v = qdlformat.sample_values(CURRENT_LAYOUT, channels_on=list(range(1, 33)), data_n=FRAMES, marker_n=0)
    v.update({
        "FreqDesc": RATE, "FreqDescR": RATE, "Imposition": 0, "ChannelDifferential": 0, "ActiveChannel": 1,
        "ChannelView": [1 if c in shown else 0 for c in range(32)],
        "ChannelType": [1] * 32,
        "ChannelSens": [1.0] * 32,
        "ChannelOffset": [0.0] * 32,
        "ChannelGain": [0] * 32,
        "ChannelColor": [qdlformat.color_with_code(0x20 * (c % 8) + 0x3000 * (c // 8) + 0x400000, c + 1)
                         for c in range(32)],
        "ChannelY": [10 + 18 * c for c in range(32)],
        "ChannelYm": [16000] * 32,
    })
    samples = {c: [code(c, f) for f in range(1, FRAMES + 1)] for c in range(32)}
    qdlformat.write_file(path, CURRENT_LAYOUT, v, samples)
    return v


def run(args, settings):
    env = dict(os.environ, QUANDRELL_SETTINGS=settings, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([render] + args, capture_output=True, text=True, env=env, timeout=300)


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    settings = os.path.join(work, "q.ini")
    with open(settings, "w") as f:
        # The file's zero lines and scales as they stand; no grid, zero line, value scale or
        # filter note over the curves.
        f.write("[Parameters]\nAutoY0=False\nStatusFilterConst=False\n"
                "[Signal]\nScaleX=False\nScaleY1=False\nLineZero=False\n")
    shown = set(range(0, 32, 2))
    qdl = os.path.join(work, "r.qdl")
    v = write_record(qdl, shown)
    failures = []

    # The whole record: an envelope, 65,536 frames in 800 columns.
    out = os.path.join(work, "whole.png")
    r = run([qdl, out, "--size", "800x600"], settings)
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    width, height, rows = read_png(out)
    assert (width, height) == (800, 600), (width, height)
    assert (summary["windowBegin"], summary["windowEnd"]) == (1, FRAMES), summary
    ppf = 800 / FRAMES
    frame = rows[0][0]
    assert frame != (255, 255, 255) and all(rows[0][x] == frame for x in range(800)), "frame"
    assert all(rows[y][799] == frame for y in range(600)), "frame"
    for c in range(32):
        colour = rgb(v["ChannelColor"][c])
        count = sum(row.count(colour) for row in rows)
        if c not in shown:
            if count:
                failures.append("channel %d is not shown but has %d pixels" % (c + 1, count))
            continue
        k = 300.0 / 16000
        top = round(v["ChannelY"][c] - (200 + 10 * c) * 1.25 * k)
        bottom = round(v["ChannelY"][c] + (200 + 10 * c) * 1.25 * k)
        # Envelope column x (from 0) holds frames j with floor(j x ppf) = x; it is drawn at
        # pixel x + 1. A column holding both levels is a stroke from the one row to the other.
        for x in range(0, 798):
            frames = [j + 1 for j in range(int(x / ppf) - 2, int((x + 1) / ppf) + 2)
                      if 0 <= j < FRAMES and math.floor(j * ppf) == x]
            codes = {code(c, f) for f in frames}
            if len(codes) == 2:
                missing = [y for y in range(min(top, bottom), max(top, bottom)) if rows[y][x + 1] != colour]
                if missing:
                    failures.append("channel %d column %d: rows %s not drawn" % (c + 1, x, missing[:5]))
                    break

    # Every switched-on channel with --overlay.
    r = run([qdl, os.path.join(work, "overlay.png"), "--size", "800x600", "--overlay"], settings)
    assert r.returncode == 0, r.stdout + r.stderr
    _, _, over = read_png(os.path.join(work, "overlay.png"))
    for c in (1, 3, 31):
        if not any(rgb(v["ChannelColor"][c]) in row for row in over):
            failures.append("channel %d is not drawn with --overlay" % (c + 1))

    # A zoomed window: the sample-and-hold staircase.
    out = os.path.join(work, "zoom.png")
    r = run([qdl, out, "--size", "800x600", "--window", "1001:1400"], settings)
    assert r.returncode == 0, r.stdout + r.stderr
    summary = json.loads(r.stdout)
    begin, ppf = summary["windowBegin"], summary["pixelsPerFrame"]
    assert ppf >= 1 and abs(begin - 1001) <= qdlformat.DATA_N_GLOBAL // 32768, summary
    _, _, zoom = read_png(out)
    k = 300.0 / 16000
    for c in sorted(shown)[:4]:
        colour = rgb(v["ChannelColor"][c])
        for f in range(begin + 1, summary["windowEnd"]):
            x = round(ppf / 2 + (f - begin - 1) * ppf)
            y = round(v["ChannelY"][c] - code(c, f) * 1.25 * k)
            if 0 < x < 799 and 0 < y < 599 and zoom[y][x] != colour:
                failures.append("channel %d frame %d: (%d, %d) not drawn" % (c + 1, f, x, y))
                break

    # A file that is none is refused with its message and nothing is written.
    bad = os.path.join(work, "bad.qdl")
    open(bad, "wb").write(b"not a data file" * 10)
    r = run([bad, os.path.join(work, "bad.png")], settings)
    if r.returncode != 1 or not r.stdout.strip() or os.path.exists(os.path.join(work, "bad.png")):
        failures.append("a bad file: exit %d, output %r" % (r.returncode, r.stdout))

    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
