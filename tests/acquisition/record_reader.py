#!/usr/bin/env python3
"""Independent reader of continuous record files, for the acquisition tests.

A continuous record is the program's header followed by int16 little-endian raw ADC codes:
frames of the enabled channels in ascending channel order, frame after frame, written in
blocks of a fixed number of words.

  record_reader.py record {FILE HEADER_COPY CHANNELS BLOCK_WORDS BLOCKS}...
      For each group of five arguments, checks that FILE is HEADER_COPY byte for byte followed
      by BLOCKS blocks of BLOCK_WORDS words, and that every channel carries the simulator's ramp
      from the file's first frame on without a gap: channel index c (0..31, CHANNELS is a comma
      list) at frame n holds ((n + 512 c) mod 16384) - 8192.

  record_reader.py solid FILE HEADER {OUT FRAMES CHANNELS FIRST_BLOCK DIFFERENTIAL DECIMATION ON}...
      For each group of seven arguments, writes to OUT what a block read of FILE (whose
      frames start at byte HEADER) must deliver: FRAMES frames of 32 int16 slots, -12345 in
      the slots not written. ON is a comma list of enabled channel indices.
"""
import sys

import numpy as np


def fail(message):
    print("record_reader: " + message, file=sys.stderr)
    sys.exit(1)


def check_record(path, header_copy, channels, block_words, blocks):
    channels = [int(c) for c in channels.split(",")]
    block_words = int(block_words)
    blocks = int(blocks)
    data = np.fromfile(path, dtype=np.uint8)
    header = np.fromfile(header_copy, dtype=np.uint8)
    expected_length = len(header) + 2 * block_words * blocks
    if len(data) != expected_length:
        fail("%s: length %d, expected %d" % (path, len(data), expected_length))
    if not np.array_equal(data[: len(header)], header):
        fail("%s: the header differs from the one the program wrote" % path)
    codes = np.frombuffer(data[len(header):].tobytes(), dtype="<i2")
    frames = len(codes) // len(channels)
    table = codes[: frames * len(channels)].reshape(frames, len(channels))
    n = np.arange(frames, dtype=np.int64)
    for column, channel in enumerate(channels):
        expected = ((n + 512 * channel) % 16384 - 8192).astype(np.int16)
        bad = np.nonzero(table[:, column] != expected)[0]
        if len(bad):
            fail("%s: channel %d: frame %d holds %d, expected %d"
                 % (path, channel, bad[0], table[bad[0], column], expected[bad[0]]))


def solid(path, header, out, frames, channels, first_block, differential, decimation, on):
    frames, channels, header = int(frames), int(channels), int(header)
    first_block, decimation = int(first_block), int(decimation)
    on = [int(c) for c in on.split(",")]
    slots = 16 if int(differential) == 1 else 32
    taken = [k for k in range(slots) if k in on][:channels]
    block_codes = frames * channels
    start = header + 2 * block_codes * (first_block - 1)
    result = np.full((frames, 32), -12345, dtype=np.int16)
    with open(path, "rb") as f:
        for i in range(decimation):
            f.seek(start + 2 * block_codes * i)
            raw = np.frombuffer(f.read(2 * block_codes), dtype="<i2")
            block = np.zeros(block_codes, dtype=np.int16)
            block[: len(raw)] = raw
            block = block.reshape(frames, channels)
            lo = frames * i // decimation
            hi = frames * (i + 1) // decimation
            picked = block[::decimation][: hi - lo]
            for position, k in enumerate(taken):
                result[lo:hi, k] = picked[:, position]
    result.astype("<i2").tofile(out)


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "record" and (len(sys.argv) - 2) % 5 == 0:
        for i in range(2, len(sys.argv), 5):
            check_record(*sys.argv[i:i + 5])
    elif len(sys.argv) > 4 and sys.argv[1] == "solid" and (len(sys.argv) - 4) % 7 == 0:
        reads = sys.argv[4:]
        for i in range(0, len(reads), 7):
            solid(sys.argv[2], sys.argv[3], *reads[i:i + 7])
    else:
        fail("usage: see the module's description")


if __name__ == "__main__":
    main()
