# Independent re-computation of the orbit vector: magnitude and the angle in degrees measured
# clockwise from the positive y axis, from numpy's arctan2. Reads "x y" lines, writes
# "magnitude angle" lines.
import sys

import numpy as np

for line in sys.stdin:
    if not line.strip():
        continue
    x, y = (float(v) for v in line.split())
    magnitude = np.hypot(x, y)
    angle = np.mod(90.0 - np.degrees(np.arctan2(y, x)), 360.0)
    print(repr(float(magnitude)), repr(float(angle)))
