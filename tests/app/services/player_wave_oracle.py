"""Reads the sound player's WAVE file with Python's wave module and compares it with the samples
the channel's codes should give.

Arguments: the file, the rate, the channel's zero code and its largest deviation (ChannelMax).
Standard input: the channel's codes, 16-bit little-endian, one per frame.
Prints "ok", or what differs.

The samples are k x (code - zero), held at the ends of the 16-bit range, with k = 32000 /
largest deviation rounded half to even, or 1 when the deviation is below 1.
"""
import os
import sys
import wave

import numpy as np


def main():
    path, rate, zero, largest = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    codes = np.frombuffer(sys.stdin.buffer.read(), dtype="<i2").astype(np.int64)
    k = 1 if largest < 1 else int(np.round(32000.0 / largest))  # numpy rounds halves to even
    expected = np.clip(k * (codes - zero), -32768, 32767)
    problems = []
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.getcomptype())
        data = w.readframes(w.getnframes())
    want = (1, 2, rate, len(codes), "NONE")
    if params != want:
        problems.append("header %r, expected %r" % (params, want))
    size = os.path.getsize(path)
    if size != 44 + 2 * len(codes):
        problems.append("file of %d bytes, expected %d (a stale tail?)" % (size, 44 + 2 * len(codes)))
    got = np.frombuffer(data, dtype="<i2").astype(np.int64)
    if len(got) != len(expected) or not np.array_equal(got, expected):
        bad = np.nonzero(got[: len(expected)] != expected[: len(got)])[0]
        where = int(bad[0]) if len(bad) else min(len(got), len(expected))
        problems.append("samples differ from frame %d (k = %d)" % (where + 1, k))
    print("ok" if not problems else "; ".join(problems))


if __name__ == "__main__":
    main()
