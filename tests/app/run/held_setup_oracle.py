#!/usr/bin/env python3
"""Independent reading of an open record for the tests of a set-up changed while it is open.

Every answer is worked out from the data file alone, with its own header (read by the
independent format module), never from the program's state.

  held_setup_oracle.py shown FILE BLOCK CHANNEL MARKER PEAK_HZ
      What the signal window shows of the record FILE: a record held in memory (recording mode
      other than 0) is its DataN frames at its FreqDesc frames a second; block BLOCK (from 1, at
      1:1) of a continuous record is its frames (BLOCK - 1) x 1048576 .. BLOCK x 1048576 - 1 that
      the file holds whole, at FreqADC / (channels switched on) frames a second. Prints the
      window text "W: <first> - <last> " (times as the program writes an elapsed time), the
      count text "N: <frames> " and the whole rpm of the first revolution of the marker channel
      index MARKER (0..31; a pulse rises through half its height once a revolution). Fails when
      PEAK_HZ is not the frequency of the largest line of the spectrum of channel index CHANNEL
      over those frames (its mean taken off), within one and a half lines.

  held_setup_oracle.py grid FILE BLOCK PIXELS_PER_SAMPLE LABELS
      The labels of the time axis over those frames: LABELS is a list "TEXT@X;TEXT@X..." of the
      label texts and the x where each one's ink begins; each text must name a moment of the
      record whose sample n (from 1 in the window) is drawn at x - 1 (the label stands right of
      its grid line), within 3 pixels: x = (n - 1) x PIXELS_PER_SAMPLE.

  held_setup_oracle.py saved FILE ORIGINAL
      FILE (a record saved) holds exactly the record ORIGINAL: the same recording mode, rates,
      frame count, channels, date and time, module serial number and active channel in its
      header, and the same codes (of a continuous record: the same bytes after the header).

  held_setup_oracle.py wave FILE ORIGINAL BLOCK
      The WAVE export FILE of the record ORIGINAL (of its block BLOCK when it is continuous),
      read with the wave module: 16-bit PCM, one channel per switched-on channel, the record's
      own frame rate (whole hertz, as a WAVE header holds it) and exactly its frames.

  held_setup_oracle.py levels FILE FIRST LAST DIVISOR TEXTS
      The parameter line of the active channel of FILE (a record held in memory, saved), a type
      whose line shows levels and that has no zero level (pressure, say): the header's active
      channel must be one of its switched-on channels; its values over frames FIRST..LAST (from
      1) are code x 1.25 / 4^gain / sensitivity / DIVISOR (no offset). TEXTS ("a;b;c;d;e") are the
      line's five panels: first, largest, mean, smallest and last value, each the number its
      panel shows (decimal comma, blanks between thousands) within 1 of the value rounded down.

  held_setup_oracle.py header FILE
      Prints the recording mode, FreqADC, FreqDesc, DataN and the switched-on channel indices
      (comma list) of FILE's header, one a line.

  held_setup_oracle.py unit FILE
      Prints the unit FILE's header describes, one field a line: station, unit number,
      operating mode, the mode description, rotor poles, mains frequency, revolutions per
      cycle, nominal speed and first harmonic (numbers as repr, texts without their padding).
"""
import math
import os
import re
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "files"))
import qdlformat  # noqa: E402
from run_oracle import check_wave, elapsed_text, text_seconds  # noqa: E402  (the program's time texts, the WAVE check)

HEADER = 23100
ELEMENTARY = 1048576


def fail(message):
    print("held_setup_oracle: " + message, file=sys.stderr)
    sys.exit(1)


def frames_of(path, block_no):
    """(codes as frames x switched-on channels, channel indices, frames a second, first frame)."""
    data = open(path, "rb").read()
    h = qdlformat.parse_current(data)
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    if not on:
        fail("no channel switched on in the header")
    if h["ModeRec"] != 0:
        n = h["DataN"]
        if len(data) != HEADER + 2 * n * len(on):
            fail("%d bytes for a header and %d frames of %d channels" % (len(data), n, len(on)))
        table = np.array([h["samples"][c] for c in on], dtype=np.int64).T
        return table, on, float(h["FreqDesc"]), 0
    codes = np.frombuffer(data[HEADER:], dtype="<i2")
    whole = len(codes) // len(on)
    table = codes[: whole * len(on)].reshape(whole, len(on)).astype(np.int64)
    first = (block_no - 1) * ELEMENTARY
    return table[first:first + ELEMENTARY], on, h["FreqADC"] / len(on), first


def shown(path, block_no, channel, marker, peak_hz):
    table, on, rate, first = frames_of(path, int(block_no))
    held = len(table)
    print("W: %s - %s " % (elapsed_text(first / rate), elapsed_text((first + held - 1) / rate)))
    print("N: %d " % held)
    pulses = table[:, on.index(int(marker))]
    level = (pulses.max() + pulses.min()) / 2
    rises = np.nonzero((pulses[1:] > level) & (pulses[:-1] <= level))[0]
    if len(rises) < 2:
        fail("fewer than two marker pulses")
    print("%d" % round(60 * rate / (rises[1] - rises[0])))
    x = table[:, on.index(int(channel))].astype(float)
    spectrum = np.abs(np.fft.rfft(x - x.mean()))
    line = rate / held
    want = int(np.argmax(spectrum[1:]) + 1) * line
    if abs(float(peak_hz) - want) > 1.5 * line:
        fail("the spectrum's largest line at %s Hz; the record's is at %.4f Hz" % (peak_hz, want))


def grid(path, block_no, ppf, labels):
    _, _, rate, first = frames_of(path, int(block_no))
    for label in labels.split(";"):
        text, _, x = label.rpartition("@")
        n = text_seconds(text) * rate - first + 1
        want = (n - 1) * float(ppf)
        if abs(int(x) - 1 - want) > 3:
            fail("label %s stands at x %s; its moment's sample is drawn at %.1f" % (text, x, want))


def saved(path, original):
    data_a = open(path, "rb").read()
    data_b = open(original, "rb").read()
    a = qdlformat.parse_current(data_a)
    b = qdlformat.parse_current(data_b)
    for key in ("ModeRec", "FreqADC", "FreqDesc", "FreqDescR", "DataN", "ChannelOn", "ChannelDifferential",
                "DateTimeRecord", "ModuleSerialNumber", "ActiveChannel"):
        if a[key] != b[key]:
            fail("header %s is %r, the record's %r" % (key, a[key], b[key]))
    if len(data_a) != len(data_b):
        fail("%d bytes, the record has %d" % (len(data_a), len(data_b)))
    if b["ModeRec"] == 0 and data_a[HEADER:] != data_b[HEADER:]:
        fail("the codes after the header differ")
    for c, codes in b["samples"].items():
        if a["samples"][c] != codes:
            fail("the codes of channel index %d differ" % c)


def wave_file(path, original, block_no):
    table, on, rate, _ = frames_of(original, int(block_no))
    check_wave(path, table, on, rate)


def levels(path, first, last, divisor, texts):
    h = qdlformat.parse_current(open(path, "rb").read())
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    c = h["ActiveChannel"] - 1
    if c not in on:
        fail("the active channel %d is not one of the record's channels %r" % (c + 1, [x + 1 for x in on]))
    codes = np.array(h["samples"][c][int(first) - 1:int(last)], dtype=np.float64)
    k = 1.25 / 4 ** h["ChannelGain"][c] / h["ChannelSens"][c] / int(divisor)
    want = [codes[0] * k, codes.max() * k, codes.mean() * k, codes.min() * k, codes[-1] * k]
    shown = texts.split(";")
    if len(shown) != 5:
        fail("%d panels, expected 5" % len(shown))
    for name, text, value in zip(("first", "largest", "mean", "smallest", "last"), shown, want):
        number = re.match(r"\s*(-?[\d\s\u00a0]+(?:,\d+)?)", text.partition(": ")[2])
        if not number:
            fail("the %s value's panel %r shows no number" % (name, text))
        got = float(re.sub(r"[\s\u00a0]", "", number.group(1)).replace(",", "."))
        if abs(got - math.floor(value)) > 1:
            fail("the %s value's panel %r; channel %d's frames give %.3f" % (name, text, c + 1, value))


def header(path):
    h = qdlformat.parse_current(open(path, "rb").read(HEADER))
    print(h["ModeRec"])
    print(h["FreqADC"])
    print(h["FreqDesc"])
    print(h["DataN"])
    print(",".join(str(c) for c in range(32) if h["ChannelOn"][c] == 1))


def unit(path):
    h = qdlformat.parse_current(open(path, "rb").read())
    for key in ("StationName", "UnitNumber", "ModeText", "Description", "Polus", "FreqSety",
                "NumberRotorRecord", "FreqNominal", "FreqHarmonic1"):
        value = h[key]
        print(value.strip() if isinstance(value, str) else repr(value))


def main(argv):
    if len(argv) == 7 and argv[1] == "shown":
        shown(*argv[2:])
    elif len(argv) == 6 and argv[1] == "grid":
        grid(*argv[2:])
    elif len(argv) == 4 and argv[1] == "saved":
        saved(*argv[2:])
    elif len(argv) == 5 and argv[1] == "wave":
        wave_file(*argv[2:])
    elif len(argv) == 7 and argv[1] == "levels":
        levels(*argv[2:])
    elif len(argv) == 3 and argv[1] == "header":
        header(argv[2])
    elif len(argv) == 3 and argv[1] == "unit":
        unit(argv[2])
    else:
        fail("usage: see the module's description")


if __name__ == "__main__":
    main(sys.argv)
