"""Independent writer of the foreign files the program reads (.mmk of the ВИРС-12, .ddi of the
ГРЕТ-6, WAVE) and of the state the program should read from them.

Written from the byte tables of the three formats and the reading rules, not from the program's
code. Used by check_foreign.py (against qdl-dump) and, through "fixtures OUT_DIR", by the
GoogleTest suite for its named files.

The expected state is that of a program started on an empty settings store (its defaults: mains
50 Hz, 72 poles, rate 2677 Hz, automatic marker level, 10 frames of bounce rejection, a swing of
at least 100 codes) that then reads the file: the reader's own steps, the marker detection and
the cut to whole revolutions.
"""

import math
import os
import struct
import subprocess
import sys

CHANNELS = 32
MARKER_CHANNEL = 32

PLACE_NAMES = ["ВГП", "НГП", "ГП", "ТП", "КТ", "ПП", "Статор", "Статор 1 стык", "Статор 2 стык",
               "Статор 3 стык", "Статор 4 стык", "Статор 5 стык", "Статор 6 стык", "Фланец", "Стенд",
               "ВК", "НК"]
DIRECTION_NAMES = ["ВБ", "НБ", "ЛБ", "ПБ", "Лево", "Право", "Вертикальное", "Горизонтальное", "Осевое",
                   "Поперечное", "Продольное"]

# The program's defaults that a foreign read starts from.
DEFAULT_RATE = 2677
DEFAULT_NOMINAL = 120.0 * 50 / 72
MARKER_DEAD_FRAMES = 10
MARKER_MIN_SWING = 100


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def cp(text, width=None):
    b = text.encode("cp1251")
    return b if width is None else b[:width].ljust(width, b"\0")


def color_with_code(color, n):
    for k, bit in enumerate((0, 1, 8, 9, 16, 17)):
        if (n >> k) & 1:
            color |= 1 << bit
        else:
            color &= ~(1 << bit)
    return color


def sat16(x):
    if x != x:
        return 0
    if x >= 32767:
        return 32767
    if x <= -32768:
        return -32768
    return int(round(x))  # Python rounds halves to even


def single_text(x):
    """A single as the Russian desktop writes it: up to 7 significant digits, decimal comma (the
    test values avoid the exponent form)."""
    t = "%.7g" % x
    assert "e" not in t, t
    return t.replace(".", ",")


def detect_place_direct(text):
    def first_known(table):
        for entry in table:
            at = text.find(entry)
            if at >= 0:
                return text[at:at + len(entry)]
        return text
    return first_known(PLACE_NAMES), first_known(DIRECTION_NAMES), text


def power_of_two_above(n, limit):
    p = 1
    while p <= n and p < limit:
        p *= 2
    return min(p, limit)


# ---- .mmk ------------------------------------------------------------------------------------

def mmk_values(**over):
    v = {
        "station": "Саяно-Шушенская", "station_len": None, "mode": "Холостой ход", "mode_len": None,
        "unit": 4, "poles": 48, "speed": 142.8, "field0": 12.5, "field2": 123456, "field24": -7,
        "field7": 31, "field10": 5, "revolutions": 4, "date": 45123.25, "spacing": 0.5,
        "rotation": 2.5, "block_count": None, "n": 1000,
        "probe": [[float(c * 10 + k) for k in range(1, 5)] for c in range(1, 17)],
        "markers": [], "field8": 2.25, "field12": -3.5, "field345": 1000.5, "field1": 0.75,
        "blocks": [],
    }
    v.update(over)
    return v


def mmk_block(channel, name, type_, sens, k, samples, name_len=None):
    return {"channel": channel, "name": name, "name_len": name_len, "type": type_, "sens": sens, "k": k,
            "samples": bytes(samples)}


def build_mmk(v):
    head = bytearray(1416)
    station, mode = cp(v["station"]), cp(v["mode"])
    head[16] = len(station) if v["station_len"] is None else v["station_len"]
    head[17:57] = station[:40].ljust(40, b" ")
    head[57] = len(mode) if v["mode_len"] is None else v["mode_len"]
    head[58:98] = mode[:40].ljust(40, b" ")
    struct.pack_into("<hhf", head, 260, v["unit"], v["poles"], v["speed"])
    struct.pack_into("<f", head, 272, v["field0"])
    struct.pack_into("<ihhh", head, 280, v["field2"], v["field24"], v["field7"], v["field10"])
    struct.pack_into("<h", head, 292, v["revolutions"])
    struct.pack_into("<d", head, 296, v["date"])
    struct.pack_into("<f", head, 308, v["spacing"])
    struct.pack_into("<f", head, 316, v["rotation"])
    head[322] = len(v["blocks"]) if v["block_count"] is None else v["block_count"]
    struct.pack_into("<i", head, 324, v["n"])
    for c in range(16):
        struct.pack_into("<4f", head, 328 + 16 * c, *v["probe"][c])
    markers = (list(v["markers"]) + [0] * 201)[:201]
    struct.pack_into("<201i", head, 584, *markers)
    struct.pack_into("<4f", head, 1392, v["field8"], v["field12"], v["field345"], v["field1"])
    out = bytes(head)
    for b in v["blocks"]:
        block = bytearray(669 + v["n"])
        name = cp(b["name"])
        block[0] = b["channel"]
        block[1] = len(name) if b["name_len"] is None else b["name_len"]
        block[2:82] = name[:80].ljust(80, b" ")
        block[83] = b["type"]
        struct.pack_into("<f", block, 84, b["sens"])
        struct.pack_into("<f", block, 108, b["k"])
        block[668:668 + len(b["samples"])] = b["samples"]
        out += bytes(block)
    return out


def expected_mmk(v):
    """State and frames (a list of DataN lists of 32 codes) after reading, before the cut."""
    n = v["n"]
    squeeze = n > 32768
    kept = 32768 if squeeze else n
    data_n = power_of_two_above(n, 32768)
    frames = [[0] * CHANNELS for _ in range(data_n)]

    def put(frame, channel, code):
        if 1 <= frame <= data_n:
            frames[frame - 1][channel - 1] = code

    def squeezed(j):
        return min(32768, round(1 + (j - 1) * (32768 / n)))

    e = new_cleared_state()
    first = v["blocks"][0]["channel"]
    e["ActiveChannel"] = first
    e["ChannelView"][first - 1] = 1
    station = cp(v["station"])[:40].ljust(40, b" ")
    mode = cp(v["mode"])[:40].ljust(40, b" ")
    sl = min(len(cp(v["station"])) if v["station_len"] is None else v["station_len"], 40)
    ml = min(len(cp(v["mode"])) if v["mode_len"] is None else v["mode_len"], 40)
    e["StationName"] = station[:sl].decode("cp1251")
    e["ModeText"] = mode[:ml].decode("cp1251")
    e["UnitNumber"] = v["unit"]
    e["DateTimeRecord"] = v["date"]
    for c in range(1, 16):
        for k in range(1, 5):
            e["ProbeFreq"][(c - 1) * 64 + k - 1] = f32(v["probe"][c - 1][k - 1])
    for p in (list(v["markers"]) + [0] * 201)[:201]:
        f = round(p / 2)
        if 1 <= f <= (n if squeeze else 32768):
            put(squeezed(f) if squeeze else f, MARKER_CHANNEL, 1000)
            e["ChannelOn"][MARKER_CHANNEL - 1] = 1
    e["ChannelSens"][MARKER_CHANNEL - 1] = 1.25
    e["ChannelType"][MARKER_CHANNEL - 1] = 3
    r = e["RemarkText"]
    r[0] = single_text(f32(v["field0"]))
    r[1] = single_text(f32(v["field1"]))
    r[3] = r[4] = r[5] = single_text(f32(v["field345"]))
    r[8] = single_text(f32(v["field8"]))
    r[12] = r[13] = single_text(f32(v["field12"]))
    r[2], r[7], r[24] = str(v["field2"]), str(v["field7"]), str(v["field24"])
    r[10] = r[11] = str(v["field10"])
    for b in v["blocks"]:
        c = b["channel"]
        e["ChannelOn"][c - 1] = 1
        name = cp(b["name"])[:80].ljust(80, b" ")
        nl = min(len(cp(b["name"])) if b["name_len"] is None else b["name_len"], 80)
        place, direction, sensor = detect_place_direct(name[:nl].decode("cp1251"))
        e["ChannelPlace"][c - 1], e["ChannelDirection"][c - 1], e["SensorName"][c - 1] = place, direction, sensor
        e["ChannelType"][c - 1] = b["type"]
        sens = 1.0 if b["type"] == 1 else f32(b["sens"])
        e["ChannelSens"][c - 1] = sens
        k = f32(b["k"])
        for j in range(1, n + 1):
            byte = b["samples"][j - 1] if j - 1 < len(b["samples"]) else 0
            value = byte + 256 if byte < 128 else byte
            put(squeezed(j) if squeeze else j, c, sat16(k * value / 1.25 * sens))
    rotation = f32(v["rotation"])
    poles = v["poles"] if v["poles"] >= 1 else round(100 / rotation)
    duration = v["revolutions"] / rotation
    rate = round(kept / duration)
    e.update(Polus=poles, NumberRotorRecord=v["revolutions"], FreqSety=50, FreqNominal=f32(v["speed"]),
             FreqDesc=rate, FreqDescR=rate)
    put(1, MARKER_CHANNEL, 1000)
    put(kept, MARKER_CHANNEL, 1000)
    e.update(DataN=data_n, WindowBegin=1, WindowEnd=data_n, DurationRecord=data_n / rate,
             StepDesc=rate / data_n, SpectrLineN=round(data_n / 2), ViewStyle=1)
    return e, frames


# ---- .ddi ------------------------------------------------------------------------------------

def ddi_values(**over):
    v = {
        "unit": 7, "spacing": 0.5, "poles_byte": 96, "field0": 1.5, "field89": 2.5, "field27": 3.25,
        "speed": 125.0, "field1011": -4.5, "field1213": 6.0, "runout": 0.5, "mode": "Нагрузка 50 МВт",
        "probe": [[float(c * 3 + k) for k in range(1, 4)] for c in range(1, 8)],
        "markers": [0] * 40, "blocks": [], "station": "Красноярская", "types": [0] * 7,
        "sens": [1.0] * 7, "trailer": True, "cut_last_block": 0,
    }
    v.update(over)
    return v


def ddi_block(channel, name, samples, divisor, date=(2021, 3, 14, 9, 26, 53), first_divisor=99.0):
    return {"channel": channel, "name": name, "samples": bytes(samples), "divisor": divisor, "date": date,
            "first_divisor": first_divisor}


def build_ddi(v):
    head = bytearray(556)
    head[2] = v["unit"]
    struct.pack_into("<f", head, 10, v["spacing"])
    head[16] = v["poles_byte"]
    struct.pack_into("<fff", head, 26, v["field0"], v["field89"], v["field27"])
    struct.pack_into("<ffff", head, 46, v["speed"], v["field1011"], v["field1213"], v["runout"])
    head[62:118] = cp(v["mode"], 56)
    for c in range(7):
        struct.pack_into("<3f", head, 142 + 12 * c, *v["probe"][c])
    struct.pack_into("<40i", head, 396, *v["markers"])
    out = bytes(head)
    for b in v["blocks"]:
        block = bytearray(1885)
        block[0] = b["channel"]
        year, month, day, hour, minute, second = b["date"]
        struct.pack_into("<H", block, 1, year)
        block[3], block[5], block[7], block[9], block[11] = day, month, hour, minute, second
        struct.pack_into("<f", block, 37, b["first_divisor"])
        block[85:125] = cp(b["name"], 40)
        block[341:1365] = b["samples"]
        struct.pack_into("<f", block, 1877, b["divisor"])
        out += bytes(block)
    if v["cut_last_block"]:
        out = out[:-v["cut_last_block"]]
    if v["trailer"]:
        trailer = bytearray(116)
        trailer[0:81] = cp(v["station"], 81)
        trailer[81:88] = bytes(v["types"])
        struct.pack_into("<7f", trailer, 88, *v["sens"])
        out += bytes(trailer)
    return out


def ole_date(year, month, day, hour, minute, second):
    import datetime
    d = datetime.datetime(year, month, day, hour, minute, second) - datetime.datetime(1899, 12, 30)
    return d.days + d.seconds / 86400.0


def expected_ddi(v):
    import numpy as np
    frames = [[0] * CHANNELS for _ in range(1024)]
    e = new_cleared_state()
    first = v["blocks"][0]["channel"]
    e["ActiveChannel"] = first
    e["ChannelView"][first - 1] = 1
    e["UnitNumber"] = v["unit"]
    r = e["RemarkText"]
    r[0] = single_text(f32(v["field0"]))
    r[8] = r[9] = single_text(f32(v["field89"]))
    r[2] = r[7] = single_text(f32(v["field27"]))
    r[10] = r[11] = single_text(f32(v["field1011"]))
    r[12] = r[13] = single_text(f32(v["field1213"]))
    r[27] = "Биение вала: " + single_text(f32(v["runout"]))
    mode = cp(v["mode"], 56)
    e["ModeText"] = mode.split(b"\0")[0].decode("cp1251")
    for c in range(1, 8):
        for k in range(1, 4):
            e["ProbeFreq"][(c - 1) * 64 + k - 1] = f32(v["probe"][c - 1][k - 1])
    for j in range(2, 41):
        m = v["markers"][j - 1] - v["markers"][0]
        if 1 <= m <= 1024:
            frames[m - 1][MARKER_CHANNEL - 1] = 1000
            e["ChannelOn"][MARKER_CHANNEL - 1] = 1
    e["ChannelSens"][MARKER_CHANNEL - 1] = 1.25
    e["ChannelType"][MARKER_CHANNEL - 1] = 3
    divisor = {}
    for b in v["blocks"]:
        c = b["channel"]
        e["ChannelOn"][c - 1] = 1
        e["DateTimeRecord"] = ole_date(*b["date"])
        name = cp(b["name"], 40).split(b"\0")[0].decode("cp1251")
        e["ChannelPlace"][c - 1], e["ChannelDirection"][c - 1], e["SensorName"][c - 1] = detect_place_direct(name)
        for f in range(1024):
            frames[f][c - 1] = b["samples"][f]
        divisor[c] = np.float32(b["divisor"])
    e["StationName"] = cp(v["station"], 81).split(b"\0")[0].decode("cp1251")[:35]
    for c in range(1, 8):
        # A type byte above 16 names no type: a file holding such a channel is refused
        # (bad_channel_type), one of a channel it does not hold leaves the emptied type.
        if v["types"][c - 1] <= 16:
            e["ChannelType"][c - 1] = v["types"][c - 1]
        e["ChannelSens"][c - 1] = f32(v["sens"][c - 1])
    for c in range(1, 8):
        if e["ChannelOn"][c - 1] != 1:
            continue
        sens = np.float32(v["sens"][c - 1])
        for f in range(1024):
            value = np.float32(frames[f][c - 1]) / divisor[c] / np.float32(1.25) * sens
            frames[f][c - 1] = sat16(float(value))
    speed, spacing = f32(v["speed"]), f32(v["spacing"])
    revolutions = round(speed / 60 / spacing)
    poles = round(50 * 120 / speed)
    duration = poles * revolutions * 0.5 / 50
    rate = round(1024 / duration)
    e.update(WindowBegin=1, WindowEnd=1024, FreqNominal=speed, FreqSety=50, NumberRotorRecord=revolutions,
             FreqHarmonic1=speed / 60, Polus=poles, DurationRecord=duration, FreqDesc=rate, FreqDescR=rate,
             StepDesc=1 / duration, ViewStyle=1, DataN=1024)
    return e, frames


# ---- the state every foreign read starts from, and the cut -----------------------------------

def new_cleared_state():
    """The header defaults of a fresh program, then the emptied description and channels."""
    e = {
        "FreqDescR": DEFAULT_RATE, "FreqNominal": DEFAULT_NOMINAL, "FreqHarmonic1": DEFAULT_NOMINAL / 60,
        "BlockSizeFFT": 1048576, "BlockSizeFFTa": 1048576, "BlockSizeFFTr": 1048576,
        "ChannelOffset": [0.0] * CHANNELS, "ChannelBeginPoint": [0.0] * CHANNELS, "ChannelGain": [0] * CHANNELS,
        "ChannelFormula": [""] * CHANNELS, "SensorName": [""] * CHANNELS, "ChannelY": [1000000] * CHANNELS,
        "ChannelYm": [-1] * CHANNELS, "ChannelDifferential": 0, "InputMode": 0, "SynchroAdType": 0,
        "SynchroAdMode": 0, "SynchroAdChannel": 32, "SynchroAdPorog": 1000, "ViewStyle": 1,
        "ModuleSerialNumber": "?", "ModeRec": 2, "SolidFileName": "Quandrell", "FreqADC": 32000, "MarkerN": 0,
        "ViewScan": False, "Config\\ViewScan": "False",
        # cleared
        "Polus": 0, "NumberRotorRecord": 0, "StepDesc": 0.0, "DurationRecord": 0.0, "StationName": "",
        "ModeText": "", "UnitNumber": 0, "Imposition": False, "ActiveChannel": 0, "RemarkText": ["0"] * 28,
        "ChannelOn": [0] * CHANNELS, "ChannelView": [0] * CHANNELS, "ChannelType": [0] * CHANNELS,
        "ChannelPlace": [""] * CHANNELS, "ChannelDirection": [""] * CHANNELS, "ChannelSens": [0.0] * CHANNELS,
        "ChannelColor": [color_with_code(0, c + 1) for c in range(CHANNELS)],
        "ProbeFreq": [-1.0] * (CHANNELS * 64), "Filter": [-1.0] * (CHANNELS * 4),
    }
    return e


def marker_pulses(e, frames):
    """The marker detection with the default automatic level over the window 1..DataN: the pulse
    indices (from 0), or [] when the detection fails."""
    data_n = e["DataN"]
    markers = [c for c in range(CHANNELS) if e["ChannelOn"][c] == 1 and e["ChannelType"][c] == 3]
    if len(markers) != 1:
        return []
    m = [frames[f][markers[0]] for f in range(data_n)]
    largest, smallest = max(m), min(m)
    if largest - smallest < MARKER_MIN_SWING:
        return []
    mean = sum(m) / data_n
    direction = 1 if math.trunc(largest - mean) > math.trunc(mean - smallest) else -1
    level = smallest + int((largest - smallest) / 2)

    def beyond(x):
        return x > level if direction == 1 else x < level

    def back(x):
        return x < level if direction == 1 else x > level
    pulses, i = [], 0
    while i < data_n:
        while i < data_n and not beyond(m[i]):
            i += 1
        if i >= data_n:
            break
        pulses.append(i)
        i += MARKER_DEAD_FRAMES
        while i < data_n and not back(m[i]):
            i += 1
    if len(pulses) < 2:
        return []
    # The speeds of the first and last whole revolution inside the window, and their checks.
    rate, nominal, b, e_ = e["FreqDesc"], e["FreqNominal"], 1, data_n
    inside = [(pulses[i], pulses[i + 1]) for i in range(len(pulses) - 1)
              if pulses[i] >= b and pulses[i + 1] <= e_]
    begin = rate * 60 / (inside[0][1] - inside[0][0]) if inside else 0.0
    end = rate * 60 / (inside[-1][1] - inside[-1][0]) if inside else 0.0
    if end == 0 or -1 <= math.trunc(begin / end * 100 - 100) <= 1:
        end = begin
    if begin > 10000 or (nominal > 0 and (begin > 10 * nominal or end > 10 * nominal)):
        return []
    return pulses


def cut_to_revolutions(e, frames):
    """The cut to whole revolutions between the first and last pulse (the test files keep their
    speeds plausible, so the detection's speed checks pass)."""
    data_n = e["DataN"]
    pulses = marker_pulses(e, frames)
    e["CutTurnN"] = max(len(pulses) - 1, 0)
    if len(pulses) < 2:
        rate = e["FreqDescR"]
        e["StepDesc"] = rate / data_n
        e["FreqHarmonic1"] = e["FreqNominal"] / 60
        e["DurationRecord"] = float(data_n // rate)
        e["FreqDesc"] = rate
        return frames
    first, last = pulses[0], pulses[-1]
    step = (last - first + 1) / data_n
    cut = [list(frame) for frame in frames]
    for c in range(CHANNELS):
        if e["ChannelOn"][c] != 1:
            continue
        for j in range(data_n):
            cut[j][c] = frames[int(first + j * step)][c]
    rate = int(e["FreqDesc"] / step)
    e["FreqDesc"] = rate
    e["StepDesc"] = rate / data_n
    e["FreqHarmonic1"] = (len(pulses) - 1) * e["StepDesc"]
    e["DurationRecord"] = float(data_n // rate)
    return cut


def bad_channel_type(channels_and_types):
    """The first (channel, type byte) of the channels a file holds whose type byte is above 16,
    the highest channel type code, or None."""
    return next(((c, t) for c, t in channels_and_types if t > 16), None)


def finish(e, frames):
    e["ChannelOnN"] = sum(1 for x in e["ChannelOn"] if x == 1)
    return e, frames


def expected_mmk_read(v):
    e, frames = expected_mmk(v)
    return finish(e, cut_to_revolutions(e, frames))


def expected_ddi_read(v):
    e, frames = expected_ddi(v)
    return finish(e, cut_to_revolutions(e, frames))


# ---- WAVE ------------------------------------------------------------------------------------

def wave_bytes(channels, rate, bits, frames, tag=1, fmt_extra=b"", chunks_before_data=b"",
               block_align=None, data_size=None, fmt_size=None):
    """A RIFF WAVE file: "fmt " (with any extra bytes), further chunks, then "data". frames is a
    list of per-frame tuples of sample values."""
    width = bits // 8
    if bits == 8:
        data = bytes(s for frame in frames for s in frame)
    else:
        data = b"".join(struct.pack("<%dh" % channels, *frame) for frame in frames)
    align = channels * width if block_align is None else block_align
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * channels * width, align, bits) + fmt_extra
    fmt = b"fmt " + struct.pack("<I", len(body) if fmt_size is None else fmt_size) + body
    size = len(data) if data_size is None else data_size
    chunk = b"data" + struct.pack("<I", size) + data
    riff = b"WAVE" + fmt + chunks_before_data + chunk
    return b"RIFF" + struct.pack("<I", len(riff)) + riff


def chunk(name, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return name + struct.pack("<I", len(payload)) + payload + pad


def expected_wave_frames(samples, data_n, channels):
    """Frame j (from 0) of the record takes the file frame round(r x j), the last one at most."""
    count = len(samples)
    r = count / data_n
    return [samples[min(round(r * j), count - 1)] for j in range(data_n)]


# ---- fixtures of the GoogleTest suite --------------------------------------------------------

def ramp(n, start=0):
    return [(start + i) % 256 for i in range(n)]


def fixtures(out):
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    # .mmk: the edge cases, and one file for each refusal.
    edge = mmk_values(n=10000, markers=[7, 5, 0, -4], blocks=[
        mmk_block(3, "НГП ВБ датчик", 0, 2.0, 0.5, [0x7F, 0x80, 0xFF, 0x00] * 2500),
        mmk_block(5, "Статор", 1, 3.0, 1.25, ramp(10000))])
    write("edge.mmk", build_mmk(edge))
    write("squeeze.mmk", build_mmk(mmk_values(n=65536, markers=[131072], blocks=[
        mmk_block(1, "ГП", 0, 1.0, 1.25, ramp(65536))])))
    write("saturate.mmk", build_mmk(mmk_values(n=10, blocks=[mmk_block(2, "x", 0, 1000.0, 1000.0, [0xFF] * 10)])))
    good = dict(n=100, blocks=[mmk_block(1, "x", 0, 1.0, 1.25, ramp(100))])
    refusals = {
        "channel0.mmk": mmk_values(**{**good, "blocks": [mmk_block(0, "x", 0, 1.0, 1.25, ramp(100))]}),
        "channel33.mmk": mmk_values(**{**good, "blocks": [mmk_block(33, "x", 0, 1.0, 1.25, ramp(100))]}),
        "n0.mmk": mmk_values(**{**good, "n": 0, "blocks": [mmk_block(1, "x", 0, 1.0, 1.25, [])]}),
        "blocks_past_end.mmk": mmk_values(**{**good, "block_count": 3}),
        "no_block.mmk": mmk_values(**{**good, "block_count": 0}),
        "rotation0.mmk": mmk_values(**{**good, "rotation": 0.0}),
        "revolutions0.mmk": mmk_values(**{**good, "revolutions": 0}),
        "nan_factor.mmk": mmk_values(**{**good, "blocks": [mmk_block(1, "x", 0, 1.0, float("nan"), ramp(100))]}),
    }
    for name, v in refusals.items():
        write(name, build_mmk(v))
    write("short_head.mmk", build_mmk(mmk_values(**good))[:1000])
    big = build_mmk(mmk_values(**{**good, "n": 200}))  # n says 200, the block holds 100 + 669 bytes
    write("n_past_end.mmk", big[:1416 + 669 + 100])
    # Channel type bytes: 16 is the highest type code; above it the file is refused.
    for t in (16, 17, 255):
        write("type%d.mmk" % t, build_mmk(mmk_values(**{**good, "blocks": [
            mmk_block(1, "x", 0, 1.0, 1.25, ramp(100)), mmk_block(4, "y", t, 1.0, 1.25, ramp(100))]})))
    write("long_texts.mmk", build_mmk(mmk_values(**{**good, "station_len": 255, "mode_len": 200, "blocks": [
        mmk_block(1, "x", 0, 1.0, 1.25, ramp(100), name_len=255)]})))

    # .ddi
    samples = ramp(1024, 7)
    three = ddi_values(markers=[100] + [100 + 300 * k for k in range(1, 4)] + [0] * 36, blocks=[
        ddi_block(2, "ВГП ЛБ", samples, 2.0), ddi_block(4, "КТ Осевое", samples, 0.5),
        ddi_block(6, "Фланец", samples, 4.0)], types=[0, 0, 0, 1, 0, 14, 0], sens=[1, 2, 1, 4, 1, 8, 1])
    write("three_blocks.ddi", build_ddi(three))
    ddi_good = dict(blocks=[ddi_block(1, "x", samples, 2.0)])
    ddi_refusals = {
        "divisor0.ddi": ddi_values(blocks=[ddi_block(1, "x", samples, 0.0)]),
        "speed0.ddi": ddi_values(**{**ddi_good, "speed": 0.0}),
        "spacing0.ddi": ddi_values(**{**ddi_good, "spacing": 0.0}),
        "no_trailer.ddi": ddi_values(**{**ddi_good, "trailer": False}),
        "short_block.ddi": ddi_values(**{**ddi_good, "trailer": False, "cut_last_block": 500}),
        "no_block.ddi": ddi_values(blocks=[]),
    }
    for name, v in ddi_refusals.items():
        write(name, build_ddi(v))
    for t in (16, 17, 255):
        write("type%d.ddi" % t, build_ddi(ddi_values(blocks=[ddi_block(1, "x", samples, 2.0),
                                                             ddi_block(3, "y", samples, 2.0)],
                                                     types=[0, 0, t, 0, 0, 0, 0])))
    # Channel 5 is not in the file: its type byte names no type, and the file is read.
    write("absent255.ddi", build_ddi(ddi_values(blocks=[ddi_block(1, "x", samples, 2.0)],
                                                types=[14, 0, 0, 0, 255, 0, 0])))
    write("short_head.ddi", build_ddi(ddi_values(**ddi_good))[:300])
    write("bad_date.ddi", build_ddi(ddi_values(blocks=[ddi_block(1, "x", samples, 2.0, date=(2021, 2, 30, 9, 0, 0))])))

    # WAVE
    stereo = [(i * 3 - 1500, -i) for i in range(1000)]
    write("stereo16.wav", wave_bytes(2, 8000, 16, stereo))
    write("mono8.wav", wave_bytes(1, 11025, 8, [(i % 256,) for i in range(300)]))
    write("two_frames.wav", wave_bytes(1, 1000, 16, [(100,), (200,)]))
    write("pad.wav", wave_bytes(1, 8000, 16, [(5,), (6,)], chunks_before_data=chunk(b"PAD ", b"\0" * 8)))
    # Headers a recorder never finished: the data chunk's length 0 or 0xFFFFFFFF, the samples to
    # the end of the file, three bytes of a frame that was cut off after them.
    for name, size in (("unfinished0.wav", 0), ("unfinishedFFFF.wav", 0xFFFFFFFF)):
        write(name, wave_bytes(2, 8000, 16, stereo, data_size=size) + b"\x01\x02\x03")
    wave_refusals = {
        "not_riff.wav": b"RIFX" + wave_bytes(1, 8000, 16, [(1,)])[4:],
        "not_wave.wav": wave_bytes(1, 8000, 16, [(1,)]).replace(b"WAVE", b"AVI ", 1),
        "no_fmt.wav": wave_bytes(1, 8000, 16, [(1,)]).replace(b"fmt ", b"junk", 1),
        "float.wav": wave_bytes(1, 8000, 16, [(1,)], tag=3),
        "bits24.wav": wave_bytes(1, 8000, 24, []) + b"\0" * 3,
        "channels0.wav": wave_bytes(1, 8000, 16, [(1,)]).replace(struct.pack("<HH", 1, 1), struct.pack("<HH", 1, 0), 1),
        "channels33.wav": wave_bytes(33, 8000, 16, [tuple(range(33))]),
        "rate0.wav": wave_bytes(1, 0, 16, [(1,)]),
        "no_data.wav": wave_bytes(1, 8000, 16, [(1,)]).replace(b"data", b"junk", 1),
        "data_past_end.wav": wave_bytes(1, 8000, 16, [(1,), (2,)], data_size=400),
        "no_frame.wav": wave_bytes(2, 8000, 16, [], data_size=2) + b"\1\0",
    }
    for name, data in wave_refusals.items():
        write(name, data)
    write("text.txt", b"not a data file\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        fixtures(sys.argv[2])
    else:
        sys.exit("usage: foreignformat.py fixtures OUT_DIR")
