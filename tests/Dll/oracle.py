#!/usr/bin/env python3
"""Independent reference values for the library's tests, computed with numpy and scipy.

Usage:
  oracle.py fft IN OUT        IN: n real parts then n imaginary parts (float64, little endian);
                              OUT: the forward DFT, n real parts then n imaginary parts.
  oracle.py windows N OUT     OUT: the N values of each data window 1..8 (periodic), in turn.
Exits with 3 when numpy or scipy is missing.
"""
import sys

try:
    import numpy as np
    import scipy.signal.windows as windows
except ImportError:
    sys.exit(3)  # tells the tests that this interpreter cannot serve as the oracle


def window(w, n):
    if w == 1:
        return windows.hann(n, sym=False)
    if w == 2:
        return windows.general_hamming(n, 0.53836, sym=False)
    if w == 3:
        return windows.blackman(n, sym=False)
    if w == 4:
        return windows.bartlett(n, sym=False)
    if w == 5:
        return windows.blackmanharris(n, sym=False)
    if w == 6:
        return windows.general_cosine(n, [1, 1.93, 1.29, 0.388, 0.032], sym=False)
    if w == 7:
        return windows.general_cosine(n, [0.355768, 0.487396, 0.144232, 0.012604], sym=False)
    if w == 8:
        return windows.nuttall(n, sym=False)
    raise SystemExit("unknown window %d" % w)


def main(argv):
    if argv[1] == "fft":
        data = np.fromfile(argv[2], dtype="<f8")
        n = data.size // 2
        spectrum = np.fft.fft(data[:n] + 1j * data[n:])
        np.concatenate([spectrum.real, spectrum.imag]).astype("<f8").tofile(argv[3])
    elif argv[1] == "windows":
        n = int(argv[2])
        np.concatenate([window(w, n) for w in range(1, 9)]).astype("<f8").tofile(argv[3])
    else:
        raise SystemExit("unknown command " + argv[1])


if __name__ == "__main__":
    main(sys.argv)
