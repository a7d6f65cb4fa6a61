#!/usr/bin/env python3
"""Independent checks of what a measurement leaves behind, for the run's tests.

  run_oracle.py settings INI CHECK...
      Reads the settings file with configparser. A CHECK "Section/Key=text" requires the key
      to hold that text (a text the file holds in double quotes is compared without them);
      "!Section/Key" requires the key to be missing.

  run_oracle.py record FILE CHANNELS BLOCK_WORDS SERIAL FREQ_ADC NAME
      A continuous record written by a recording to a file: the current header (layout 20,
      23,100 bytes) read with the independent format module, recording mode 0, the switched-on
      channels CHANNELS (comma list of channel indices 0..31), the total rate FREQ_ADC, the
      record name NAME and the module's serial number SERIAL, the channel rate FREQ_ADC / the
      number of channels (in whole hertz, as the recording set-up works it out); then whole blocks of BLOCK_WORDS
      int16 words, the enabled channels interleaved in ascending order, each carrying the
      simulated ramp: channel index c at frame n holds ((n + 512 c) mod 16384) - 8192.
      Prints the number of frames.

  run_oracle.py streamed FILE FRAMES FIRSTS
      A record held in memory, saved: the current header with a recording mode other than 0
      and DataN = FRAMES, then the codes of the switched-on channels channel after channel and
      nothing else. FIRSTS names the switched-on channels and where each one's codes begin, a
      comma list of INDEX:FIRST (channel index 0..31, the simulated ramp's frame of its first
      code): channel index c holds the ramp from frame FIRST on, frame for frame.

  run_oracle.py block FILE DUMP FRAMES BLOCK SCALE CHANNELS
      A shown block of a continuous record: DUMP holds FRAMES frames of 32 int16 slots as the
      program holds them; shown block BLOCK (from 1) at SCALE covers the elementary blocks of
      FRAMES frames SCALE x (BLOCK - 1) + 1 .. SCALE x BLOCK, keeping every SCALE-th frame, so
      shown frame j is frame SCALE x ((BLOCK - 1) x FRAMES + j) of the record; frames past the
      record's end read as 0. Compares the slots of the channels CHANNELS.

  run_oracle.py times FILE BLOCK SCALE SAMPLES
      The time of shown samples of a continuous record, as the program writes an elapsed time:
      shown block BLOCK (from 1) at SCALE begins at frame SCALE x (BLOCK - 1) x 1048576 of the
      record and keeps every SCALE-th frame, so shown sample n is frame
      SCALE x ((BLOCK - 1) x 1048576 + n - 1), at FREQ_ADC / (channels switched on in the
      header) frames a second. SAMPLES is a comma list of sample numbers; prints the text of
      each ("H:mm:ss" and ".mmm" when the milliseconds, to the nearest, are not 0), one a line.

  run_oracle.py grid FILE BLOCK SCALE PIXELS_PER_SAMPLE WINDOW_BEGIN LABELS
      The labels of the time axis over that block: LABELS is a list "TEXT@X;TEXT@X..." of the
      label texts and the x where each one's ink begins. Each text must name a moment of the
      record whose sample is drawn at x - 1 (the label stands right of its grid line), within
      3 pixels: x = (n - WINDOW_BEGIN) x PIXELS_PER_SAMPLE for the shown sample n of the moment.
  run_oracle.py present FILE FRAMES BLOCK SCALE SENS
      The frames a shown block of a continuous record holds: shown block BLOCK (from 1) at SCALE
      of elementary blocks of FRAMES frames starts at frame SCALE x (BLOCK - 1) x FRAMES of the
      record and keeps every SCALE-th of its whole frames (a frame the file holds only in part is
      none). SENS is a comma list of the switched-on channels' sensitivities (mV per unit).
      Prints the number of frames held, then per channel, in ascending order, the shaft offset
      a runout channel shows (the mean code, truncated toward zero, x 1.25 / SENS, rounded down)
      and the mean value of a channel without a zero shift (mean code x 1.25 / SENS).

  run_oracle.py values FILE FRAMES BLOCK SCALE CHANNEL SENS TEXT
      The value copy TEXT (UTF-8, CR LF lines, decimal comma) of the same frames: after the
      heading (its last line starts with "Направление: ") one line per frame held and nothing
      more, each the value of switched-on channel index CHANNEL (0..31), code x 1.25 / SENS.

  run_oracle.py wave FILE FRAMES BLOCK SCALE RATE WAVE
      The WAVE export WAVE of the same frames, read with Python's wave module: 16-bit PCM, one
      channel per switched-on channel in ascending order, RATE frames a second, and exactly the
      codes of the frames held.

  run_oracle.py memory FILE CHANNELS FRAMES [DUMP]
      A record held in memory written as a data file: the current header read with the
      independent format module (layout 20, a recording mode other than 0, FRAMES frames, the
      switched-on channels CHANNELS), then nothing but one run of FRAMES int16 codes per
      channel, in ascending order. With DUMP (FRAMES frames of 32 int16 slots as the program
      held them) each run equals its channel's slots; without, the runs are FRAMES consecutive
      frames of the simulated ramp from one frame on.

  run_oracle.py protocol XLSX FULL SHORT
      The folder protocol XLSX (read with openpyxl) of two continuous records of one steady
      signal in its folder: FULL, whose first block is a whole one, and SHORT, shorter than a
      block; a runout channel, a vibration displacement channel and a marker, all of
      sensitivity 1. Each file's three columns are found by the note "Файл: NAME" of their
      heading. SHORT's levels ("0-20Гц", "ОУ", "1-30 Гц", "30-200 Гц", maximum and mean) lie
      within 2 % of FULL's, its "0-1 Гц" within 2 % of its overall level, and each file's
      "Смещение" is the mean code of the frames its first block holds, truncated toward zero,
      x 1.25, rounded down.
"""
import configparser
import fractions
import math
import os
import struct
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "files"))
import qdlformat  # noqa: E402  (the independent reader of the data-file header)

HEADER = 23100


def fail(message):
    print("run_oracle: " + message, file=sys.stderr)
    sys.exit(1)


def settings(path, checks):
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    for check in checks:
        if check.startswith("!"):
            section, key = check[1:].split("/", 1)
            if parser.has_option(section, key):
                fail("%s/%s is present: %r" % (section, key, parser.get(section, key)))
            continue
        name, want = check.split("=", 1)
        section, key = name.split("/", 1)
        if not parser.has_option(section, key):
            fail("%s/%s is missing" % (section, key))
        got = parser.get(section, key)
        # The store writes a text holding a comma in double quotes, as INI files quote lists.
        if len(got) >= 2 and got[0] == got[-1] == '"':
            got = got[1:-1]
        if got != want:
            fail("%s/%s is %r, expected %r" % (section, key, got, want))


def ramp(channel, frames):
    return ((frames + 512 * channel) % 16384) - 8192


def record(path, channels, block_words, serial, freq_adc, name):
    channels = [int(c) for c in channels.split(",")]
    block_words = int(block_words)
    data = open(path, "rb").read()
    if len(data) < HEADER:
        fail("the file is shorter than a header")
    h = qdlformat.parse_current(data[:HEADER])
    expect = {
        "signature": "Quandrell ",
        "FileVersionMajor": 1,
        "FileVersionMinor": 20,
        "ModeRec": 0,
        "FreqADC": int(freq_adc),
        "ModuleSerialNumber": serial.ljust(16),
        "SolidFileName": name.ljust(26),
    }
    for key, want in expect.items():
        if h[key] != want:
            fail("header %s is %r, expected %r" % (key, h[key], want))
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    if on != channels:
        fail("header channels %r, expected %r" % (on, channels))
    for key in ("FreqDesc", "FreqDescR"):
        if h[key] != int(freq_adc) // len(channels):
            fail("header %s is %r, expected %r" % (key, h[key], int(freq_adc) // len(channels)))
    body = len(data) - HEADER
    if body == 0 or body % (2 * block_words) != 0:
        fail("%d bytes behind the header are no whole number of %d-word blocks" % (body, block_words))
    codes = np.frombuffer(data[HEADER:], dtype="<i2")
    frames = len(codes) // len(channels)
    table = codes[: frames * len(channels)].reshape(frames, len(channels))
    n = np.arange(frames)
    for i, c in enumerate(channels):
        bad = np.nonzero(table[:, i] != ramp(c, n))[0]
        if len(bad):
            fail("channel index %d differs from the ramp first at frame %d" % (c, bad[0]))
    print(frames)


def streamed(path, frames, firsts):
    frames = int(frames)
    firsts = {int(c): int(f) for c, f in (item.split(":") for item in firsts.split(","))}
    data = open(path, "rb").read()
    if len(data) < HEADER:
        fail("the file is shorter than a header")
    h = qdlformat.parse_current(data)
    if h["ModeRec"] == 0:
        fail("recording mode 0: no record held in memory")
    if h["DataN"] != frames:
        fail("DataN is %d, expected %d" % (h["DataN"], frames))
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    if on != sorted(firsts):
        fail("header channels %r, expected %r" % (on, sorted(firsts)))
    if len(data) != HEADER + 2 * frames * len(on):
        fail("%d bytes, expected the header and %d frames of %d channels" % (len(data), frames, len(on)))
    n = np.arange(frames)
    for c in on:
        got = np.array(h["samples"][c], dtype=np.int64)
        bad = np.nonzero(got != ramp(c, firsts[c] + n))[0]
        if len(bad):
            j = bad[0]
            fail("channel index %d, frame %d: %d, expected the ramp's %d" % (c, j + 1, got[j], ramp(c, firsts[c] + j)))


def block(path, dump, frames, block_no, scale, channels):
    frames, block_no, scale = int(frames), int(block_no), int(scale)
    channels = [int(c) for c in channels.split(",")]
    data = open(path, "rb").read()
    h = qdlformat.parse_current(data[:HEADER])
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    codes = np.frombuffer(data[HEADER:], dtype="<i2")
    record_frames = len(codes) // len(on)
    table = codes[: record_frames * len(on)].reshape(record_frames, len(on))
    shown = np.fromfile(dump, dtype="<i2").reshape(frames, 32)
    source = scale * ((block_no - 1) * frames + np.arange(frames))
    inside = source < record_frames
    for i, c in enumerate(on):
        if c not in channels:
            continue
        want = np.zeros(frames, dtype=np.int16)
        want[inside] = table[source[inside], i]
        bad = np.nonzero(shown[:, c] != want)[0]
        if len(bad):
            j = bad[0]
            fail("channel index %d, shown frame %d: %d, expected %d" % (c, j, shown[j, c], want[j]))


ELEMENTARY = 1048576


def frame_seconds(path):
    """The length of one frame of the continuous record, exactly: its channels over the ADC rate."""
    h = qdlformat.parse_current(open(path, "rb").read(HEADER))
    if h["ModeRec"] != 0:
        fail("the header says a record held in memory")
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    return fractions.Fraction(len(on), h["FreqADC"])


def frame_rate(path):
    return float(1 / frame_seconds(path))


def elapsed_text(seconds):
    # The nearest millisecond, a half to the even one (round of an exact fraction).
    ms = round(seconds * 1000)
    h, rest = divmod(ms, 3600000)
    m, rest = divmod(rest, 60000)
    s, ms = divmod(rest, 1000)
    text = "%d:%02d:%02d" % (h, m, s)
    return text + (".%03d" % ms if ms else "")


def text_seconds(text):
    whole, _, ms = text.partition(".")
    h, m, s = (int(v) for v in whole.split(":"))
    return h * 3600 + m * 60 + s + (int(ms) / 1000 if ms else 0)


def times(path, block_no, scale, samples):
    step = frame_seconds(path)
    block_no, scale = int(block_no), int(scale)
    for n in (int(v) for v in samples.split(",")):
        frame = scale * ((block_no - 1) * ELEMENTARY + n - 1)
        print(elapsed_text(frame * step))


def grid(path, block_no, scale, ppf, window_begin, labels):
    rate = frame_rate(path)
    block_no, scale, ppf, window_begin = int(block_no), int(scale), float(ppf), int(window_begin)
    first = scale * (block_no - 1) * ELEMENTARY
    for label in labels.split(";"):
        text, _, x = label.rpartition("@")
        n = (text_seconds(text) * rate - first) / scale + 1
        want = (n - window_begin) * ppf
        if abs(int(x) - 1 - want) > 3:
            fail("label %s stands at x %s; its moment's sample is drawn at %.1f" % (text, x, want))


def held_frames(path, frames, block_no, scale):
    """The codes of the frames a shown block holds (frames x channels) and the channels."""
    frames, block_no, scale = int(frames), int(block_no), int(scale)
    data = open(path, "rb").read()
    h = qdlformat.parse_current(data[:HEADER])
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    codes = np.frombuffer(data[HEADER:], dtype="<i2")
    record_frames = len(codes) // len(on)  # a frame held only in part is no frame
    table = codes[: record_frames * len(on)].reshape(record_frames, len(on))
    source = scale * ((block_no - 1) * frames + np.arange(frames))
    source = source[source < record_frames]
    return table[source].astype(np.int64), on


def present(path, frames, block_no, scale, sens):
    held, on = held_frames(path, frames, block_no, scale)
    sens = [float(x) for x in sens.split(",")]
    if len(sens) != len(on):
        fail("%d sensitivities for %d channels" % (len(sens), len(on)))
    out = [str(len(held))]
    for i in range(len(on)):
        total = int(held[:, i].sum())
        # The mean code truncated toward zero, in whole numbers only.
        zero = abs(total) // len(held) * (1 if total >= 0 else -1)
        out.append("%d" % math.floor(zero * 1.25 / sens[i]))
        out.append("%.6f" % (total / len(held) * 1.25 / sens[i]))
    print(" ".join(out))


def values(path, frames, block_no, scale, channel, sens, text):
    held, on = held_frames(path, frames, block_no, scale)
    channel, sens = int(channel), float(sens)
    lines = open(text, "rb").read().decode("utf-8").split("\r\n")
    if lines[-1] != "":
        fail("the text does not end with CR LF")
    lines = lines[:-1]
    heading = [i for i, line in enumerate(lines) if line.startswith("Направление: ")]
    if len(heading) != 1:
        fail("no heading line with the directions")
    rows = lines[heading[0] + 1:]
    if len(rows) != len(held):
        fail("%d value lines, the block holds %d frames" % (len(rows), len(held)))
    want = held[:, on.index(channel)] * 1.25 / sens
    got = np.array([float(r.replace(",", ".")) for r in rows])
    bad = np.nonzero(np.abs(got - want) > 1e-9 * np.maximum(1, np.abs(want)))[0]
    if len(bad):
        j = bad[0]
        fail("value line %d: %r, expected %r" % (j + 1, rows[j], want[j]))


def check_wave(wave_path, held, on, rate):
    """The WAVE file holds exactly the frames `held` (one column per channel index of `on`) as
    16-bit PCM at `rate` frames a second."""
    with wave.open(wave_path, "rb") as w:
        if w.getnchannels() != len(on) or w.getsampwidth() != 2 or w.getframerate() != int(rate):
            fail("WAVE of %d channels, %d bytes, %d Hz; the record: %d channels at %d Hz"
                 % (w.getnchannels(), w.getsampwidth(), w.getframerate(), len(on), int(rate)))
        if w.getnframes() != len(held):
            fail("WAVE of %d frames, the record holds %d" % (w.getnframes(), len(held)))
        raw = w.readframes(w.getnframes())
    got = np.array(struct.unpack("<%dh" % (len(raw) // 2), raw), dtype=np.int64).reshape(-1, len(on))
    bad = np.argwhere(got != held)
    if len(bad):
        j, i = bad[0]
        fail("WAVE frame %d, channel index %d: %d, expected %d" % (j, on[i], got[j, i], held[j, i]))


def wave_export(path, frames, block_no, scale, rate, wave_path):
    held, on = held_frames(path, frames, block_no, scale)
    check_wave(wave_path, held, on, rate)


def memory_record(path, channels, frames, more=None):
    """A record held in memory as its file: the current header (layout 20, a recording mode other
    than 0, `frames` frames, the switched-on channels, and the fields of `more`) and one run of
    `frames` codes per channel behind it. Returns the parsed header."""
    data = open(path, "rb").read()
    if len(data) < HEADER:
        fail("the file is shorter than a header")
    if len(data) != HEADER + 2 * frames * len(channels):
        fail("%d bytes, expected a header and %d runs of %d codes" % (len(data), len(channels), frames))
    h = qdlformat.parse_current(data)
    expect = {"signature": "Quandrell ", "FileVersionMajor": 1, "FileVersionMinor": 20, "DataN": frames}
    expect.update(more or {})
    for key, want in expect.items():
        if h[key] != want:
            fail("header %s is %r, expected %r" % (key, h[key], want))
    if h["ModeRec"] == 0:
        fail("the header says a recording to a file")
    on = [c for c in range(32) if h["ChannelOn"][c] == 1]
    if on != channels:
        fail("header channels %r, expected %r" % (on, channels))
    return h


def memory(path, channels, frames, dump=None):
    channels = [int(c) for c in channels.split(",")]
    frames = int(frames)
    h = memory_record(path, channels, frames)
    runs = np.array([h["samples"][c] for c in channels], dtype=np.int16)
    if dump is not None:
        held = np.fromfile(dump, dtype="<i2").reshape(frames, 32)
        for i, c in enumerate(channels):
            bad = np.nonzero(runs[i] != held[:, c])[0]
            if len(bad):
                j = bad[0]
                fail("channel index %d, frame %d: %d, held %d" % (c, j, runs[i][j], held[j, c]))
        return
    first = (int(runs[0][0]) + 8192 - 512 * channels[0]) % 16384
    n = first + np.arange(frames)
    for i, c in enumerate(channels):
        bad = np.nonzero(runs[i] != ramp(c, n))[0]
        if len(bad):
            fail("channel index %d differs from the ramp from frame %d on first at frame %d" % (c, first, bad[0]))


LEVELS = ("0-20Гц", "ОУ", "1-30 Гц", "30-200 Гц", "0-1 Гц", "Смещение")


def protocol(xlsx, full, short):
    try:
        import openpyxl
    except ImportError:
        fail("openpyxl is missing")
    sheet = openpyxl.load_workbook(xlsx).active
    folder = os.path.dirname(os.path.abspath(xlsx))

    def column_of(name):
        for cell in sheet[1]:
            if cell.comment is not None and cell.comment.text.strip() == "Файл: " + name:
                return cell.column
        fail("no column heading with the note of %s" % name)

    def values_of(name):
        col = column_of(name)
        out = {}
        for r in range(2, sheet.max_row + 1):
            label = sheet.cell(r, col - 1).value
            value = sheet.cell(r, col).value
            if label in LEVELS and value is not None:
                out[label] = [float(v) for v in str(value).split("/")]
        return out

    got = {name: values_of(name) for name in (full, short)}
    for label in LEVELS:
        for name in (full, short):
            if label not in got[name]:
                fail("%s: no value of %s" % (name, label))
    for label in ("0-20Гц", "ОУ", "1-30 Гц", "30-200 Гц"):
        for a, b in zip(got[full][label], got[short][label]):
            if abs(a - b) > 0.02 * abs(a):
                fail("%s: %s of %s, %s of %s" % (label, got[short][label], short, got[full][label], full))
    overall = got[full]["ОУ"][0]
    for a, b in zip(got[full]["0-1 Гц"], got[short]["0-1 Гц"]):
        if abs(a - b) > 0.02 * overall:
            fail("0-1 Гц: %s of %s, %s of %s" % (got[short]["0-1 Гц"], short, got[full]["0-1 Гц"], full))
    for name in (full, short):
        held, on = held_frames(os.path.join(folder, name), 1048576, 1, 1)
        total = int(held[:, 0].sum())
        zero = abs(total) // len(held) * (1 if total >= 0 else -1)
        if got[name]["Смещение"][0] != math.floor(zero * 1.25):
            fail("%s: offset %s, the frames present give %s" % (name, got[name]["Смещение"], zero * 1.25))

def main(argv):
    if len(argv) >= 3 and argv[1] == "settings":
        settings(argv[2], argv[3:])
    elif len(argv) == 8 and argv[1] == "record":
        record(*argv[2:])
    elif len(argv) == 5 and argv[1] == "streamed":
        streamed(*argv[2:])
    elif len(argv) == 8 and argv[1] == "block":
        block(*argv[2:])
    elif len(argv) == 6 and argv[1] == "times":
        times(*argv[2:])
    elif len(argv) == 8 and argv[1] == "grid":
        grid(*argv[2:])
    elif len(argv) == 5 and argv[1] == "protocol":
        protocol(argv[2], argv[3], argv[4])
    elif len(argv) == 7 and argv[1] == "present":
        present(*argv[2:])
    elif len(argv) == 9 and argv[1] == "values":
        values(*argv[2:])
    elif len(argv) == 8 and argv[1] == "wave":
        wave_export(*argv[2:])
    elif len(argv) in (5, 6) and argv[1] == "memory":
        memory(*argv[2:])
    else:
        fail("usage: see the module's description")


if __name__ == "__main__":
    main(sys.argv)
