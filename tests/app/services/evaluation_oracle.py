# Independent re-computation of the vibration-state limits. Reads lines "TYPE FREQUENCY" (the
# frequency with a '.' decimal point, taken as a single-precision number; "-" for no
# frequency) and writes for each the five texts from "Отлично" down to "Недопустимо",
# separated by '|'.
import sys

import numpy as np

# Coefficients of f^6 .. f^0.
POLYNOMIALS = {
    5: [-2.595e-6, 0.0002684, -0.01069, 0.1982, -1.481, -1.378, 51.94],
    4: [-3.919e-6, 0.000424, -0.01764, 0.346, -2.995, 3.91, 99.42],
    3: [-8.836e-6, 0.0008376, -0.03037, 0.5177, -3.842, 1.542, 150.0],
    2: [-7.83e-6, 0.0007761, -0.02964, 0.5386, -4.408, 4.919, 170.7],
}


def limit(k, f):
    x = np.float64(f)
    total = np.float64(0.0)
    for power, c in zip(range(6, -1, -1), POLYNOMIALS[k]):
        total = total + np.float64(c) * x**power
    return int(np.floor(np.float32(total)))


def labels(kind, f):
    out = {k: "" for k in range(1, 6)}
    if f is None or not f > 0:
        return out
    if kind == 0:
        if f < 1:
            out[1] = "180"
        elif f <= 30:
            if f < 13:
                out[5] = "< %d" % limit(5, f)
            for k in (4, 3, 2):
                out[k] = "< %d" % limit(k, f)
            out[1] = "> %d" % limit(2, f)
        elif f <= 300:
            out[1] = "40"
    elif kind == 1:
        if f == np.float32(100):
            out[3], out[2], out[1] = "< 30(50)", "> 30(50)", "> 30(50)"
        else:
            out[3], out[2], out[1] = "< 80", "< 180", "> 180"
    elif kind == 2:
        out[3], out[2], out[1] = "< 50", "< 100", "> 100"
    return out


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    kind = int(parts[0])
    f = None if parts[1] == "-" else np.float32(parts[1])
    out = labels(kind, f)
    print("|".join(out[k] for k in range(5, 0, -1)))
