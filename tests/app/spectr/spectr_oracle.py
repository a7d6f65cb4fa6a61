#!/usr/bin/env python3
"""Independent models of the spectrum window's numbers, written from the description of the
system, for the tests beside this file.

  columns SAMPLES RATE BLOCK SENS TYPE GAIN W H D
      The amplitude spectrum of one channel's codes (numpy FFT), the window's full scale and
      units per pixel, and the column reduction of the lines onto the quasi-logarithmic axis.
      Prints "lines STEP MAX" and then the W + 1 column tops, one per line.
  bound SAMPLES RATE BLOCK SENS TYPE F1 F2
      The bound cursor's reading over the frequencies F1, F1 + step, .. up to F2: the largest
      line (strictly), its stepped frequency and its phase in degrees. Prints "LEVEL FREQ PHASE".
  blocks SAMPLES N BLOCK SENS TYPE
      The cascade's block spectra of one channel's codes cut into N blocks (numpy FFT of each
      block's first l frames). Prints "L l M" and one line of amplitudes per block.
  window N CODE
      The codes CODE and -CODE after one application of each data window 1..9 to N frames, and
      after two of window 1 (scipy's periodic windows, products cut toward zero and held in 16
      bits). Prints per case a line "WINDOW TIMES", then one line per frame: "A B".

SAMPLES is a file of little-endian int16 codes, one per frame.
"""
import math
import sys

import numpy as np

PI = 3.14159265358  # the program's own value of pi in the phase formula
LADDER = [10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000,
          100000, 200000, 500000, 1000000, 2000000, 5000000]


def half_even(x):
    return float(round(x))  # Python rounds halves to even


def spectrum(path, rate, block, sens, ctype):
    """Amplitudes of lines 1.., the line spacing, the line count and the largest amplitude."""
    codes = np.fromfile(path, dtype='<i2').astype(np.float64)
    a = len(codes)  # the analysis window is the whole record (no selection, no marker)
    w = 1 << int(math.log(a) / math.log(2))
    if w < a:
        w *= 2
    resampled = codes[(np.arange(w) * (a / w)).astype(np.int64)]
    n = min(w, block)
    x = np.fft.fft(resampled[:n])  # kernel e^(-2 pi i jk / N), no scaling
    half = block // 2 if block < w else w // 2
    k = (w // half) * 1.25 / w / sens
    if ctype in (0, 1):
        k *= 2
    elif ctype == 14:
        k *= 0.707
    amp = k * np.abs(x[1:half])
    if block >= a:
        step, lines = rate / a, a // 2
    else:
        step, lines = rate / block, block // 2
    # the array holds one more line than computed (line `lines` itself stays 0)
    amp = np.concatenate([amp, np.zeros(max(lines + 1 - len(amp), 0))])
    return amp, x, step, lines, int(amp.max())


def column_reduction(amp, lines, step, width, baseline, upp, divisions):
    """Column tops of the spectrum on the axis 0-10 / -100 / -1000 / -10000 Hz."""
    top = [baseline] * (width + 1)
    if width < 1 or baseline < 1:
        return top, [0, 0, 0, 0]
    divs = [10, 9, 9, 9]
    uppers = [10 / step, (9 * 10 + 10) / step - 1, (9 * 100 + 100) / step, (9 * 1000 + 1000) / step]
    count = 1 if divisions <= 10 else 2 if divisions <= 19 else 3 if divisions <= 28 else 4
    steps = [0.0] * 4
    ends = []
    previous = 0
    for s in range(count):
        pixels = (divs[s] * width) // divisions
        upper = int(uppers[s])
        if s == 0:
            upper = min(upper, lines)
            if upper == 0:
                upper = 1
            steps[0] = pixels / upper
        else:
            steps[s] = pixels / (upper - previous) if upper > previous else 0.0
            upper = min(upper, lines)
        ends.append(upper)
        previous = upper
    p = steps[0]
    i = 0
    for s in range(count):
        while i < min(ends[s], lines):
            if 0 <= p < width + 1:
                row = int(baseline - amp[i] / upp)
                c = int(p)
                if row < top[c]:
                    top[c] = row
            p += steps[s]
            i += 1
    return top, steps


def columns(args):
    path, rate, block, sens, ctype, gain, width, height, divisions = args
    rate, block, ctype, gain = int(rate), int(block), int(ctype), int(gain)
    width, height, divisions = int(width), int(height), int(divisions)
    amp, _, step, lines, largest = spectrum(path, rate, block, float(sens), ctype)
    at_range = half_even(largest / 4 ** gain)
    full = next(v for v in LADDER if v > at_range)
    upp = 4 ** gain * full / height
    top, _ = column_reduction(amp, lines, step, width, height - 1, upp, divisions)
    print("lines %r %d" % (step, largest))
    for t in top:
        print(t)


def phase_of(re, im):
    magnitude = math.sqrt(re * re + im * im)
    phase = math.acos(max(-1.0, min(1.0, re / magnitude))) * 180 / PI
    if im >= 0:
        phase = 360 - phase
    if phase >= 360:
        phase = 0
    return phase


def bound(args):
    path, rate, block, sens, ctype, f1, f2 = args
    amp, x, step, lines, _ = spectrum(path, int(rate), int(block), float(sens), int(ctype))
    f1, f2 = max(float(f1), 0.0), float(f2)
    level, freq, phase = 0.0, 0.0, 0.0
    f = f1
    while f <= f2:
        n = int(half_even(f / step))
        if 0 < n < lines and amp[n - 1] > level:
            level, freq, phase = amp[n - 1], f, phase_of(x[n].real, x[n].imag)
        f += step
    print("%r %r %r" % (level, freq, phase))


def weights(n, kind):
    from scipy.signal import windows
    if kind == 1:
        return windows.hann(n, sym=False)
    if kind == 2:
        return windows.general_hamming(n, 0.53836, sym=False)
    if kind == 3:
        return windows.blackman(n, sym=False)
    if kind == 4:
        return windows.bartlett(n, sym=False)
    if kind == 5:
        return windows.blackmanharris(n, sym=False)
    if kind == 6:
        return windows.general_cosine(n, [1, 1.93, 1.29, 0.388, 0.032], sym=False)
    if kind == 7:
        return windows.general_cosine(n, [0.355768, 0.487396, 0.144232, 0.012604], sym=False)
    if kind == 8:
        return windows.nuttall(n, sym=False)  # Blackman-Nuttall coefficients
    w = np.ones(n)
    for i in range(n // 10):
        w[i] = w[n - 1 - i] = 10 * i / n
    return w


def window(args):
    n, code = (int(v) for v in args)
    for kind, times in [(1, 1), (1, 2)] + [(k, 1) for k in range(2, 10)]:
        w = weights(n, kind)
        values = np.array([[code, -code]] * n, dtype=np.float64)
        for _ in range(times):
            values = np.clip(np.trunc(values * w[:, None]), -32768, 32767)
        print(kind, times)
        for a, b in values.astype(np.int64):
            print(a, b)



def blocks(args):
    """The cascade's block spectra: the record cut into N blocks of round(len / N) frames, each
    transformed over its first l frames (the largest power of two within the block and the FFT
    block), amplitudes abs(fft)[1:l/2] * 2.5 / (l * sens), twice that for types 0 and 1, 0.707
    times for type 14. Prints "L l M", then per block one line of its amplitudes."""
    path, count, fft_block, sens, ctype = args
    count, fft_block, sens, ctype = int(count), int(fft_block), float(sens), int(ctype)
    codes = np.fromfile(path, dtype='<i2').astype(np.float64)
    length = int(half_even(len(codes) / count))
    while length * count > len(codes):
        length -= 1
    usable = min(length, fft_block)
    size = 1 << int(math.floor(math.log2(usable))) if usable >= 4 else 0
    k = 2.5 / (size * sens) if size else 0
    if ctype in (0, 1):
        k *= 2
    elif ctype == 14:
        k *= 0.707
    rows, largest = [], 0
    for a in range(count):
        x = codes[a * length:a * length + size]
        amp = np.abs(np.fft.fft(x))[1:size // 2] * k if size else np.zeros(0)
        rows.append(amp)
        if len(amp):
            largest = max(largest, int(amp.max()))
    print(length, size, largest)
    for amp in rows:
        print(" ".join(repr(float(v)) for v in amp))


if __name__ == "__main__":
    {"columns": columns, "bound": bound, "window": window, "blocks": blocks}[sys.argv[1]](sys.argv[2:])
