"""Independent numpy version of the line-clearing filter applied to the samples in memory.

Usage: filter_oracle.py IN OUT FILTER ON FRAMES RATE

IN and OUT hold FRAMES frames of 32 int16 codes (the samples before and after the filter's
Apply), FILTER 32 x 4 float32 values (high-pass, low-pass, band-stop, pass line in Hz; -1 =
not set), ON 32 int32 switch-on flags. Every switched-on channel with a value set is filtered:
its spectrum keeps lines 0 .. N/2 - 1, the values clear lines as the filter rules say, line 0
is halved and the inverse's real part divided by N/2 is the new code. Other channels stay as
they were. Exits non-zero, with the first differences, when OUT differs from that by more than
one code anywhere.
"""
import sys

import numpy as np


def filtered(x, values, rate):
    n = len(x)
    half = n // 2
    df = rate / n
    spectrum = np.fft.fft(x.astype(np.float64))
    spectrum[half:] = 0
    hp, lp, bs, line = (float(v) for v in values)
    if line != -1:
        k = int(line / df)
        if 0 < k < half:
            spectrum[1:k] = 0
            spectrum[k + 1:half] = 0
    else:
        if hp != -1:
            l = int(hp / df + 1)
            if 0 < l < half:
                spectrum[1:l + 1] = 0
        if lp != -1:
            m = int(lp / df + 2)
            if 0 < m < half:
                spectrum[m:half] = 0
        if bs != -1:
            o, r = int(0.95 * bs / df), int(1.05 * bs / df)
            if 0 < o < half and 0 < r < half:
                spectrum[o:r] = 0
    spectrum[0] /= 2
    return np.fft.ifft(spectrum).real * n / half


def main():
    path_in, path_out, path_filter, path_on = sys.argv[1:5]
    frames, rate = int(sys.argv[5]), int(sys.argv[6])
    before = np.fromfile(path_in, dtype=np.int16).reshape(frames, 32)
    after = np.fromfile(path_out, dtype=np.int16).reshape(frames, 32)
    table = np.fromfile(path_filter, dtype=np.float32).reshape(32, 4)
    on = np.fromfile(path_on, dtype=np.int32)
    problems = []
    for c in range(32):
        if on[c] == 1 and np.any(table[c] != -1):
            expected = filtered(before[:, c], table[c], rate)
        else:
            expected = before[:, c].astype(np.float64)
        diff = np.abs(after[:, c] - expected)
        if diff.max() > 1.0:
            i = int(diff.argmax())
            problems.append(f"channel {c + 1}: frame {i + 1} holds {after[i, c]}, expected {expected[i]:.3f}")
    if problems:
        print("\n".join(problems))
        sys.exit(1)


main()
