"""Reads an exported WAVE file with Python's wave module and compares it with the record it was
exported from.

Arguments: the file, the number of channels, the rate.
Standard input: the codes of the record's switched-on channels, 16-bit little-endian, frame by
frame, the channels of a frame in ascending order (the samples the file must hold as they are).
Prints "ok", or what differs.
"""
import os
import sys
import wave


def main():
    path, channels, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    codes = sys.stdin.buffer.read()
    frames = len(codes) // (2 * channels)
    problems = []
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.getcomptype())
        data = w.readframes(w.getnframes())
    want = (channels, 2, rate, frames, "NONE")
    if params != want:
        problems.append("header %r, expected %r" % (params, want))
    size = os.path.getsize(path)
    if size != 44 + len(codes):
        problems.append("file of %d bytes, expected %d (a stale tail?)" % (size, 44 + len(codes)))
    if data != codes:
        first = next((i for i in range(min(len(data), len(codes))) if data[i] != codes[i]), min(len(data), len(codes)))
        problems.append("samples differ from frame %d" % (first // (2 * channels) + 1))
    print("ok" if not problems else "; ".join(problems))


if __name__ == "__main__":
    main()
