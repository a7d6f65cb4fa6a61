#!/usr/bin/env python3
"""Reference models of the sample edits, written from their description with numpy.

Reads one JSON object from standard input: {"op": NAME, ...} and writes a JSON object with the
result. Codes are lists of integers (one list per channel), frames counted from 1 in the
description and from 0 in the lists. nearest() rounds halves to the even neighbour, as numpy's
rint does."""
import json
import sys

import numpy as np


def nearest(v):
    return int(np.rint(v))


def cut(req):
    n = len(req["codes"][0])
    sb, se = req["begin"], req["end"]
    kept = n - (se - sb + 1)
    out = []
    for ch in req["codes"]:
        x = np.array(ch, dtype=np.int64)
        kept_frames = np.concatenate([x[: sb - 1], x[se:]])  # frames 1..sb-1 and se+1..n
        assert len(kept_frames) == kept
        y = x.copy()
        y[:kept] = kept_frames
        # frame l (n down to 2) takes frame nearest(p), p from kept down by kept/n, not below 1
        p = float(kept)
        step = kept / n
        for l in range(n, 1, -1):
            y[l - 1] = y[max(1, nearest(p)) - 1]
            p = max(1.0, p - step)
        out.append(y.tolist())
    return {"codes": out, "rate": nearest(req["rate"] * n / kept)}


def line(req):
    x = np.array(req["codes"], dtype=np.int64)
    sb, se = req["begin"], req["end"]
    a = float(x[sb - 1])
    count = se - sb + 1
    step = (x[se - 1] - a) / count
    x[sb - 1 : se] = np.rint(a + np.arange(count) * step).astype(np.int64)
    return {"codes": x.tolist()}


def zero(req):
    x = np.array(req["codes"], dtype=np.int64)
    x[req["begin"] - 1 : req["end"]] = 0
    return {"codes": x.tolist()}


def shift(req):
    x = np.array(req["codes"], dtype=np.int64)
    per_turn = len(x) // (req["pulses"] + 1)
    s = abs(req["degrees"]) * (per_turn // 360)
    return {"codes": np.roll(x, s if req["degrees"] > 0 else -s).tolist()}


def smooth(req):
    x = [int(v) for v in req["codes"]]
    n = len(x)

    def mean3(i, j, k):  # 1-based frames
        m = nearest((x[i - 1] + x[j - 1] + x[k - 1]) / 3)
        x[i - 1] = x[j - 1] = x[k - 1] = m

    for i in range(1, n - 2):
        mean3(i, i + 1, i + 2)
    for i in range(n, 2, -1):
        mean3(i, i - 1, i - 2)
    return {"codes": x}


def noise(req):
    x = np.array(req["codes"], dtype=np.float64)
    n = len(x)
    for i in range(0, n - 10):  # windows of frames i+1 .. i+10
        w = x[i : i + 10]
        mean = w.sum() / 10
        r = w / mean if mean != 0 else np.zeros(10)
        r = np.where(r < 1, 2 - r, r)
        w[r > 1.01] = nearest(mean)
    return {"codes": x.astype(np.int64).tolist()}


def marker(req):
    n, pos, freq = req["frames"], req["pos"], req["freq"]
    m = len(pos)
    d = 10.0
    y = np.zeros(n + 1, dtype=np.int64)  # index = frame

    def sat(v):
        return int(np.clip(nearest(v), -32767, 32767))

    y[1 : pos[0] + 1] = sat(d * freq[0])
    for j in range(m - 1):
        e = d * freq[j]
        slope = 0.0 if j == m - 2 else (freq[j + 1] - freq[j]) * d / (pos[j + 1] - pos[j])
        for f in range(pos[j], pos[j + 1] + 1):
            y[f] = sat(e)
            e += slope
    y[pos[m - 1] + 1 :] = sat(d * freq[m - 2])
    return {"codes": y[1:].tolist()}


def meter(req):
    x = req["codes"]
    n = len(x)
    on, off = req["on"] / 1.25, req["off"] / 1.25
    k, b, rate = req["k"], req["b"], req["rate"]
    y = [0] * (n + 1)
    i = 1
    while i <= n and not x[i - 1] < off:
        i += 1
    starts = []
    while True:
        while i <= n and not x[i - 1] > on:
            i += 1
        if i > n:
            break
        starts.append(i)
        while i <= n and not x[i - 1] < off:
            i += 1
    value = 0
    for f, s in zip(starts, starts[1:]):
        v = int(np.clip(nearest((k * rate / (s - f) + b) * 100), -32767, 32767))
        for fr in range(1 if value == 0 else f, s + 1):
            y[fr] = v
        value = v
    if len(starts) >= 2:
        for fr in range(starts[-1], n + 1):
            y[fr] = value
    return {"codes": y[1:]}


def sva(req):
    """The conversion through the spectrum; returns the unrounded samples."""
    x = np.array(req["samples"], dtype=np.float64)
    n = len(x)
    src, dst = req["from"], req["to"]
    df = req["rate"] / n
    lines = nearest(200 / df)
    z = np.fft.fft(x)
    z[0] = 0 if req["filterConst"] else z[0] / 2
    omega = df * 6.28318530716 / 1000 * np.arange(1, lines + 1)
    jw = 1j * omega
    band = z[1 : lines + 1]
    if (src, dst) in ((14, 1), (15, 14)):
        band = band / jw
    elif (src, dst) == (15, 1):
        band = band / (-omega**2)
    elif (src, dst) == (1, 15):
        band = band * (-omega**2)
    else:
        band = band * jw
    z[1 : lines + 1] = band
    z[lines + 1 :] = 0
    u = np.real(np.fft.ifft(z) * n) / (n / 2)
    return {"samples": u.tolist()}


def bandlimited(req):
    """The part of the samples up to 200 Hz (lines 1..L), with or without the mean."""
    x = np.array(req["samples"], dtype=np.float64)
    n = len(x)
    lines = nearest(200 / (req["rate"] / n))
    z = np.fft.rfft(x)
    z[lines + 1 :] = 0
    if req["filterConst"]:
        z[0] = 0
    return {"samples": np.fft.irfft(z, n).tolist()}


OPS = {
    "cut": cut,
    "line": line,
    "zero": zero,
    "shift": shift,
    "smooth": smooth,
    "noise": noise,
    "marker": marker,
    "meter": meter,
    "sva": sva,
    "bandlimited": bandlimited,
}

request = json.load(sys.stdin)
json.dump(OPS[request["op"]](request), sys.stdout)
