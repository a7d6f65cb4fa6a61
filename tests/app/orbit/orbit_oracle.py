#!/usr/bin/env python3
"""The once-per-revolution orbit of a channel pair, modelled with numpy from the written rules.

usage: orbit_oracle.py CODES_H CODES_V RATE ROTATION SENS_H SENS_V GAIN_H GAIN_V SIGN_H SIGN_V UPP CX CY

CODES_* hold the channels' codes of the analysed frames as little-endian int16 (the whole
record: a power-of-two length, no marker pulses, the transform block as long as the record).
For each channel: the peak-to-peak amplitude spectrum of a runout channel (5 |X| / (N sens)
for lines 1 .. N/2 - 1), the largest line within half the rotation frequency (in lines, cut)
of the rotation line, its phase from arccos of the real part (360 - phase for a non-negative
imaginary part), and the amplitude divided by 4^range. Prints "aH phiH aV phiV" (amplitudes
rounded half to even) and then the ellipse's points "x y", one a line.
"""
import math
import sys

import numpy as np

PI = 3.14159265358
TWO_PI = 6.28318530716


def rotation_line(codes, rate, rotation, sens, gain):
    n = len(codes)
    spectrum = np.fft.fft(codes.astype(np.float64))
    line_step = rate / n
    lines = n // 2
    amp = np.zeros(lines)
    # Element j holds line j + 1.
    for j in range(lines - 1):
        amp[j] = 5.0 / (n * sens) * abs(spectrum[j + 1])
    hw = math.trunc(rotation / line_step / 2)
    c = math.trunc(rotation / line_step)
    limit = round(n / 2)
    best, value = 0, 0.0
    for j in range(max(c - hw - 1, 0), min(c + hw, limit)):
        if amp[j] > value:
            value, best = amp[j], j + 1
    phase = 0
    if value > 1:
        re, im = spectrum[best].real, spectrum[best].imag
        x = re / math.sqrt(re * re + im * im)
        phi = math.trunc(180 * math.acos(x) / PI)
        phase = 360 - phi if im >= 0 else phi
        if phase == 360:
            phase = 0
        if phase < 0:
            phase += 360
    return value / 4 ** gain, phase


def main():
    a = sys.argv[1:]
    h = np.fromfile(a[0], dtype='<i2')
    v = np.fromfile(a[1], dtype='<i2')
    rate, rotation = float(a[2]), float(a[3])
    sens_h, sens_v, gain_h, gain_v = float(a[4]), float(a[5]), int(a[6]), int(a[7])
    sign_h, sign_v, upp, cx, cy = int(a[8]), int(a[9]), float(a[10]), int(a[11]), int(a[12])
    amp_h, phi_h = rotation_line(h, rate, rotation, sens_h, gain_h)
    amp_v, phi_v = rotation_line(v, rate, rotation, sens_v, gain_v)
    amp_h, amp_v = round(amp_h), round(amp_v)
    print(amp_h, phi_h, amp_v, phi_v)
    step = TWO_PI / 1000
    t = 0.0
    while t <= TWO_PI + step:
        x = round(sign_h / upp / 2 * (amp_h * math.cos((phi_h + 90) / 180 * PI + t)) + cx)
        y = round(sign_v / upp / 2 * (amp_v * math.cos((phi_v + 90) / 180 * PI + t)) + cy)
        print(x, y)
        t += step


if __name__ == '__main__':
    main()
