# Independent model of the test-signal generator. Arguments: TYPE (0 sine, 1 square), A (mV),
# F1 (Hz), F2 (1/100 Hz), S (degrees), CONST (mV), FREQDESC (frames per second). Reads the
# channel's codes before the add (16-bit little-endian) on standard input and writes the codes
# after it in the same form.
import sys

import numpy as np

kind, a, f1, f2, s, const, rate = sys.argv[1:8]
kind, a, f1, s, const, rate = int(kind), int(a), int(f1), int(s), int(const), int(rate)
f2 = float(f2)
codes = np.frombuffer(sys.stdin.buffer.read(), dtype="<i2").astype(np.float64)
n = codes.size
frequency = f2 / 100 + f1

if kind == 0:
    # The phase grows by one step after every frame, added up as it goes.
    steps = np.full(n, frequency * 6.28318530716 / rate)
    steps[0] = s * 3.14159265358 / 180
    phase = np.cumsum(steps)
    v = a / 1.25 * np.sin(phase) + codes + const / 1.25
else:
    high = np.rint(a / 1.25)
    level = high if s < 180 else 0.0
    position = s / 180
    if position >= 1:
        position -= 1
    step = frequency / rate * 2
    levels = np.empty(n)
    for i in range(n):
        levels[i] = level
        position += step
        if position >= 1:
            position = 0.0
            level = 0.0 if level == high else high
    v = const / 1.25 + (codes + levels)

out = np.clip(np.rint(v), -8000, 8000).astype("<i2")
sys.stdout.buffer.write(out.tobytes())
