#!/usr/bin/env python3
"""Independent check of a record in memory saved after its measurement stopped.

  measured_oracle.py FILE CHANNELS FRAMES FIRST SINE LINE
      FILE: the current header (layout 20, a recording mode other than 0, DataN = FRAMES, the
      switched-on channels CHANNELS, a comma list of channel indices 0..31), then FRAMES codes
      of each of them and nothing else. Each channel holds the simulated ramp from its frame
      FIRST on, frame for frame, except the one SINE names, "INDEX:HZ:PEAK_TO_PEAK": it holds
      that sine (within one code) from frame FIRST on at the header's channel rate. LINE is the
      program's spectrum line at HZ of that channel; it must lie within 2 % of numpy's line over
      the FRAMES codes: the amplitude of the transform's line nearest HZ, x 1.25 / the channel's
      sensitivity, doubled for the peak-to-peak types 0 and 1, x 0.707 for type 14 (RMS).
      Prints numpy's line.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_oracle import fail, memory_record, ramp  # noqa: E402


def main(argv):
    if len(argv) != 7:
        fail("usage: see the module's description")
    path, channels, frames, first, sine, line = argv[1:]
    channels = [int(c) for c in channels.split(",")]
    frames, first, line = int(frames), int(first), float(line.replace(",", "."))
    index, hz, p2p = sine.split(":")
    index, hz, p2p = int(index), float(hz), float(p2p)
    h = memory_record(path, channels, frames)
    rate = h["FreqDescR"]
    n = first + np.arange(frames)
    for c in channels:
        got = np.array(h["samples"][c], dtype=np.int64)
        if c == index:
            want = p2p / 2 * np.sin(2 * np.pi * hz * n / rate)
            bad = np.nonzero(np.abs(got - want) > 1)[0]
        else:
            want = ramp(c, n)
            bad = np.nonzero(got != want)[0]
        if len(bad):
            j = bad[0]
            fail("channel index %d, frame %d: %d, expected %s" % (c, j + 1, got[j], want[j]))
    codes = np.array(h["samples"][index], dtype=np.float64)
    spectrum = np.fft.rfft(codes)
    k = int(round(hz * frames / rate))
    amplitude = 2 * abs(spectrum[k]) / frames * 1.25 / h["ChannelSens"][index]
    kind = h["ChannelType"][index]
    if kind in (0, 1):
        amplitude *= 2
    elif kind == 14:
        amplitude *= 0.707
    print("%.6f" % amplitude)
    if abs(line - amplitude) > 0.02 * amplitude:
        fail("the program's line at %g Hz is %g, numpy's over the %d frames %g" % (hz, line, frames, amplitude))


if __name__ == "__main__":
    main(sys.argv)
