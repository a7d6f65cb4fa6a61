"""Checks the program's readers of .mmk, .ddi and WAVE files, its WAVE export and its sound file
against the independent format module (foreignformat.py), Python's wave module and sox.

usage: check_foreign.py QDL_DUMP WORK_DIR

Writes files, opens each with qdl-dump (the program's open dispatch and readers), and compares
the reported state and the sample store (--raw) with what the formats say; the WAVE files the
program writes are read back with Python's wave module. Exits 1 with a list of differences.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import wave

import numpy as np

import check_qdl
import foreignformat as ff
import qdlformat as q

# The comparison of a dump with the expected state, and the list of differences, are those of
# the qdl check.
failures = check_qdl.failures
compare = check_qdl.compare


def run(dump, path, *options):
    p = subprocess.run([dump, path] + list(options), capture_output=True)
    out, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    if p.returncode != 0:
        return None, out + err
    return json.loads(out), err


def read_raw(path, data_n):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != data_n * 64:
        failures.append("%s: %d bytes of frames, expected %d" % (path, len(data), data_n * 64))
        return None
    return np.frombuffer(data, dtype="<i2").reshape(data_n, 32)


def compare_frames(label, want, raw):
    if raw is None:
        return
    want = np.asarray(want, dtype=np.int64)
    if want.shape != raw.shape:
        failures.append("%s: frames %r, expected %r" % (label, raw.shape, want.shape))
        return
    diff = np.argwhere(want != raw)
    if len(diff):
        f, c = diff[0]
        failures.append("%s: frame %d channel %d holds %d, expected %d (%d slots differ)"
                        % (label, f + 1, c + 1, raw[f, c], want[f, c], len(diff)))


def open_and_compare(dump, work, label, path, expected, frames, keys=None):
    raw_path = os.path.join(work, "raw.bin")
    got, err = run(dump, path, "--raw", raw_path)
    if got is None:
        failures.append("%s: refused: %s" % (label, err.strip()))
        return None
    compare(label, expected if keys is None else {k: expected[k] for k in keys}, got)
    compare_frames(label, frames, read_raw(raw_path, got["DataN"]))
    return got


def write(work, name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def check_refused(dump, label, path, message):
    got, out = run(dump, path)
    if got is not None or message not in out:
        failures.append("%s: expected the refusal %r, got %r" % (label, message, out if got is None else "a load"))


# ---- .mmk ------------------------------------------------------------------------------------

def check_mmk(dump, work):
    cases = {
        # n = 10000: frames 1..10000 in a 16384-frame record; bytes 0x7F, 0x80, 0xFF; marker
        # positions 7 and 5 (frames 4 and 2); a vibration displacement channel (sensitivity 1).
        "edge": ff.mmk_values(n=10000, markers=[7, 5, 0, -4], blocks=[
            ff.mmk_block(3, "НГП ВБ датчик", 0, 2.0, 0.5, [0x7F, 0x80, 0xFF, 0x00] * 2500),
            ff.mmk_block(5, "Статор Осевое", 1, 3.0, 1.25, ff.ramp(10000))]),
        # n = 65536: squeezed into 32768 frames, the marker positions moved with the samples.
        "squeeze": ff.mmk_values(n=65536, markers=[40000, 131072], blocks=[
            ff.mmk_block(1, "ГП", 0, 1.0, 1.25, ff.ramp(65536))]),
        # no poles in the head: from the rotation frequency; a marker past 32768 is no pulse.
        "derived poles": ff.mmk_values(n=3000, poles=0, markers=[70000, 3001], revolutions=2,
                                       rotation=3.0, blocks=[ff.mmk_block(7, "ТП ЛБ", 4, 0.75, 2.0,
                                                                           ff.ramp(3000, 100))]),
        # codes that do not fit 16 bits are held at the ends; length bytes above 40 and 80.
        "saturated": ff.mmk_values(n=10, station_len=255, mode_len=200, blocks=[
            ff.mmk_block(2, "Фланец", 0, 1000.0, 1000.0, [0xFF, 0x7F] * 5, name_len=255),
            ff.mmk_block(3, "ВК", 0, 1000.0, -1000.0, [0x80, 0x00] * 5)]),
        # n = 32768: the last frame holds the end pulse; two blocks of one channel, the later stays.
        "full": ff.mmk_values(n=32768, blocks=[ff.mmk_block(9, "a", 0, 1.0, 1.0, ff.ramp(32768)),
                                               ff.mmk_block(9, "b", 0, 2.0, 1.0, ff.ramp(32768, 50))]),
    }
    for label, v in cases.items():
        path = write(work, label.replace(" ", "_") + ".mmk", ff.build_mmk(v))
        e, frames = ff.expected_mmk_read(v)
        open_and_compare(dump, work, "mmk " + label, path, e, frames)

    refusals = [
        ("channel 33", ff.mmk_values(n=10, blocks=[ff.mmk_block(33, "x", 0, 1, 1, ff.ramp(10))]),
         "недопустимый номер канала (33)"),
        ("channel 0", ff.mmk_values(n=10, blocks=[ff.mmk_block(0, "x", 0, 1, 1, ff.ramp(10))]),
         "недопустимый номер канала (0)"),
        ("n 0", ff.mmk_values(n=0, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [])]), "число отсчетов канала (0)"),
        ("n negative", ff.mmk_values(n=-5, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [])]), "число отсчетов канала (-5)"),
        ("blocks past the end", ff.mmk_values(n=10, block_count=2, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [1] * 10)]),
         "файл короче"),
        ("rotation 0", ff.mmk_values(n=10, rotation=0.0, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [1] * 10)]),
         "частота вращения (0 Гц)"),
        ("revolutions 0", ff.mmk_values(n=10, revolutions=0, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [1] * 10)]),
         "число оборотов записи (0)"),
    ]
    for label, v, message in refusals:
        check_refused(dump, "mmk " + label, write(work, "refused.mmk", ff.build_mmk(v)), message)
    # Type bytes of a channel: up to 16 a channel type, above it the file is refused with the
    # channel and the byte named.
    for t in (15, 16, 17, 200, 255):
        v = ff.mmk_values(n=1000, markers=[100 * k for k in range(1, 20)], blocks=[
            ff.mmk_block(2, "ГП ЛБ", 0, 1.0, 1.0, ff.ramp(1000)), ff.mmk_block(6, "ТП", t, 2.0, 1.0, ff.ramp(1000))])
        bad = ff.bad_channel_type([(b["channel"], b["type"]) for b in v["blocks"]])
        path = write(work, "type.mmk", ff.build_mmk(v))
        if bad:
            check_refused(dump, "mmk type %d" % t, path, "недопустимый тип канала %d (%d)" % bad)
        else:
            e, frames = ff.expected_mmk_read(v)
            open_and_compare(dump, work, "mmk type %d" % t, path, e, frames)
    data = ff.build_mmk(ff.mmk_values(n=1000, blocks=[ff.mmk_block(1, "x", 0, 1, 1, [1] * 1000)]))
    check_refused(dump, "mmk n past the end", write(work, "short.mmk", data[:2000]), "файл короче")
    check_refused(dump, "mmk short head", write(work, "head.mmk", data[:1400]), "заголовок неполон")


# ---- .ddi ------------------------------------------------------------------------------------

def check_ddi(dump, work):
    samples = ff.ramp(1024, 11)
    cases = {
        # three blocks: the trailer's first byte (a letter of the station) ends the blocks;
        # runout 0.5 becomes "Биение вала: 0,5".
        "three blocks": ff.ddi_values(
            markers=[100, 400, 700, 1000] + [0] * 36,
            blocks=[ff.ddi_block(2, "ВГП ЛБ", samples, 2.0), ff.ddi_block(4, "КТ Осевое", samples[::-1], 0.5),
                    ff.ddi_block(6, "Фланец", samples, 3.0, date=(2022, 12, 31, 23, 59, 58))],
            types=[0, 0, 0, 1, 0, 14, 0], sens=[1, 2.5, 1, 4, 1, 0.3, 1]),
        # seven blocks: the eighth position is the trailer whatever its first byte; marker
        # differences beyond 1024 and below 1 are no pulses; a huge reference.
        "seven blocks": ff.ddi_values(
            markers=[2_000_000_000, 2_000_000_050, 2_000_000_900, 2_000_001_025, 1_999_999_999] + [0] * 35,
            blocks=[ff.ddi_block(c, "Канал %d" % c, ff.ramp(1024, c), 1.5 + c) for c in range(1, 8)],
            station="\x05" + "Волжская ГЭС им. Ленина и еще длинное название", speed=300.0, spacing=1.0,
            types=[0, 1, 2, 5, 6, 14, 15], sens=[1, 2, 3, 4, 5, 6, 7.5]),
    }
    for label, v in cases.items():
        path = write(work, label.replace(" ", "_") + ".ddi", ff.build_ddi(v))
        e, frames = ff.expected_ddi_read(v)
        open_and_compare(dump, work, "ddi " + label, path, e, frames)

    # Type bytes: those of the channels in the file up to 16, or the file is refused; that of a
    # channel not in the file may be anything.
    for label, types in (("type 16", [16, 0, 0, 0, 0, 0, 0]), ("type 17", [0, 0, 17, 0, 0, 0, 0]),
                         ("type 255", [255, 0, 0, 0, 0, 0, 0]), ("absent 255", [0, 0, 0, 0, 0, 0, 255])):
        blocks = [ff.ddi_block(1, "x", samples, 2.0), ff.ddi_block(3, "y", samples, 1.0)]
        v = ff.ddi_values(markers=[10, 210, 410, 610, 810] + [0] * 35, blocks=blocks, types=types)
        bad = ff.bad_channel_type([(b["channel"], types[b["channel"] - 1]) for b in blocks])
        path = write(work, "type.ddi", ff.build_ddi(v))
        if bad:
            check_refused(dump, "ddi " + label, path, "недопустимый тип канала %d (%d)" % bad)
        else:
            e, frames = ff.expected_ddi_read(v)
            open_and_compare(dump, work, "ddi " + label, path, e, frames)

    one = [ff.ddi_block(1, "x", samples, 2.0)]
    refusals = [
        ("divisor 0", ff.ddi_values(blocks=[ff.ddi_block(1, "x", samples, 0.0)]), "делитель канала 1"),
        ("speed 0", ff.ddi_values(blocks=one, speed=0.0), "номинальная частота вращения (0 об/мин)"),
        ("spacing 0", ff.ddi_values(blocks=one, spacing=0.0), "шаг спектральных линий (0 Гц)"),
        ("no trailer", ff.ddi_values(blocks=one, trailer=False), "нет завершающего блока"),
        ("short block", ff.ddi_values(blocks=one, trailer=False, cut_last_block=100), "неполон"),
        ("no block", ff.ddi_values(blocks=[]), "нет ни одного канала"),
    ]
    for label, v, message in refusals:
        check_refused(dump, "ddi " + label, write(work, "refused.ddi", ff.build_ddi(v)), message)


# ---- WAVE ------------------------------------------------------------------------------------

def wave_state(channels, rate, count, data_n):
    r = count / data_n
    freq = round(rate / r)
    on = [1 if c < channels else 0 for c in range(32)]
    e = {"DataN": data_n, "FreqDesc": freq, "FreqDescR": freq, "DurationRecord": data_n / freq,
         "StepDesc": freq / data_n, "SpectrLineN": data_n // 2, "ActiveChannel": 1, "WindowBegin": 1,
         "WindowEnd": data_n, "Imposition": False, "ChannelOn": on, "ChannelView": [1] + [0] * 31,
         "ChannelOnN": channels, "ViewStyle": 1, "ModeRec": 2, "ViewScan": False, "Config\\ViewScan": "False"}
    for name, value in (("ChannelType", 5), ("ChannelSens", 1.0), ("ChannelBeginPoint", 0.0), ("ChannelGain", 0),
                        ("ChannelPlace", ""), ("ChannelDirection", ""), ("SensorName", "")):
        e[name] = value
    return e


def expected_wave(label, channels, rate, samples):
    """The state and frames of a WAVE file of these samples (a list of per-frame tuples)."""
    count = len(samples)
    data_n = ff.power_of_two_above(count, 1048576)
    e = wave_state(channels, rate, count, data_n)
    src = np.asarray(samples, dtype=np.int64).reshape(count, channels)
    index = np.minimum(np.rint((count / data_n) * np.arange(data_n)), count - 1).astype(np.int64)
    return e, src[index]


def compare_wave(dump, work, label, path, channels, rate, samples, expect_big=False):
    e, chosen = expected_wave(label, channels, rate, samples)
    raw_path = os.path.join(work, "raw.bin")
    got, err = run(dump, path, "--raw", raw_path)
    if got is None:
        failures.append("wave %s: refused: %s" % (label, err.strip()))
        return None
    per_channel = {k: e.pop(k) for k in ("ChannelType", "ChannelSens", "ChannelBeginPoint", "ChannelGain",
                                         "ChannelPlace", "ChannelDirection", "SensorName")}
    compare("wave " + label, e, got)
    for name, value in per_channel.items():
        compare("wave " + label, {name: [value] * channels}, {name: got[name][:channels]})
    compare("wave " + label, {"ChannelColor": [ff.color_with_code(0, c) for c in range(1, channels + 1)]},
            {"ChannelColor": got["ChannelColor"][:channels]})
    if ("Файл слишком большой!" in err) != expect_big:
        failures.append("wave %s: the note of a resampled file %s" % (label, "missing" if expect_big else "shown"))
    raw = read_raw(raw_path, got["DataN"])
    if raw is not None:
        compare_frames("wave " + label, chosen, raw[:, :channels])
    return got


def python_wave(work, name, channels, width, rate, samples):
    path = os.path.join(work, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        fmt = "<%d%s" % (channels, "B" if width == 1 else "h")
        w.writeframes(b"".join(struct.pack(fmt, *frame) for frame in samples))
    return path


def read_wave_samples(path):
    with wave.open(path, "rb") as w:
        channels, width, count = w.getnchannels(), w.getsampwidth(), w.getnframes()
        data = w.readframes(count)
    dtype = "u1" if width == 1 else "<i2"
    return channels, [tuple(int(x) for x in row) for row in np.frombuffer(data, dtype=dtype).reshape(-1, channels)]


def data_chunk_samples(path, channels, width):
    """The samples of a file Python's wave module cannot read (an extensible format chunk)."""
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        size = struct.unpack_from("<I", data, at + 4)[0]
        if data[at:at + 4] == b"data":
            body = data[at + 8:at + 8 + size]
            dtype = "u1" if width == 1 else "<i2"
            return [tuple(int(x) for x in row) for row in np.frombuffer(body, dtype=dtype).reshape(-1, channels)]
        at += 8 + size + (size & 1)
    return []


def check_python_wave(dump, work):
    stereo = [(i * 37 % 65536 - 32768, (1000 - i) * 5) for i in range(1000)]
    got = compare_wave(dump, work, "16-bit stereo 1000 frames",
                       python_wave(work, "stereo.wav", 2, 2, 8000, stereo), 2, 8000, stereo)
    if got is not None and got["DataN"] != 1024:
        failures.append("wave 16-bit stereo: DataN %r" % got["DataN"])
    mono8 = [(i % 256,) for i in range(5000)]
    compare_wave(dump, work, "8-bit mono", python_wave(work, "mono8.wav", 1, 1, 11025, mono8), 1, 11025, mono8)
    # Up to the 32 channels a record holds, 16-bit and 8-bit.
    for channels, width, count in ((12, 2, 777), (32, 2, 300), (20, 1, 1500), (32, 1, 64)):
        top = 256 if width == 1 else 65536
        many = [tuple((i * 31 + t * 977) % top - (0 if width == 1 else 32768) for t in range(channels))
                for i in range(count)]
        compare_wave(dump, work, "%d-bit %d channels" % (8 * width, channels),
                     python_wave(work, "many.wav", channels, width, 22050, many), channels, 22050, many)
    # Two frames in a four-frame record: the last record frame would round to the frame past the end.
    two = [(100,), (-200,)]
    compare_wave(dump, work, "two frames", python_wave(work, "two.wav", 1, 2, 1000, two), 1, 1000, two)
    # 3,000,000 frames: more than the store holds, resampled with the ratio 3,000,000 / 1,048,576.
    big = np.empty((3000000, 2), dtype=np.int64)
    big[:, 0] = np.arange(3000000) % 60000 - 30000
    big[:, 1] = -(np.arange(3000000) % 1000)
    path = os.path.join(work, "big.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(big.astype("<i2").tobytes())
    compare_wave(dump, work, "3,000,000 frames", path, 2, 44100, big, expect_big=True)


def sox(work, name, *options):
    path = os.path.join(work, name)
    subprocess.run(["sox", "-n", "-r", "8000"] + list(options) + [path, "synth", "0.05", "sine", "300", "sine", "700"],
                   check=True, capture_output=True)
    return path


def check_sox_wave(dump, work):
    if not shutil.which("sox"):
        failures.append("sox is not installed: the WAVE files of sox were not checked")
        return
    for bits, channels in ((8, 1), (8, 2), (16, 1), (16, 2)):
        path = sox(work, "sox%d_%d.wav" % (bits, channels), "-b", str(bits), "-c", str(channels))
        _, samples = read_wave_samples(path)
        compare_wave(dump, work, "sox %d-bit %d channel(s)" % (bits, channels), path, channels, 8000, samples)
    # More than two channels: sox writes the extensible format chunk, sub-format PCM.
    path = sox(work, "sox16_3.wav", "-b", "16", "-c", "3")
    compare_wave(dump, work, "sox 16-bit 3 channels", path, 3, 8000, data_chunk_samples(path, 3, 2))
    check_refused(dump, "sox 24-bit", sox(work, "sox24.wav", "-b", "24", "-c", "1"),
                  "Файл неподдерживаемого 24-битного формата.")

    # A "PAD " chunk between the format and the data chunk.
    src = sox(work, "sox_plain.wav", "-b", "16", "-c", "1")
    with open(src, "rb") as f:
        data = f.read()
    _, samples = read_wave_samples(src)
    fmt_end = 12 + 8 + struct.unpack_from("<I", data, 16)[0]
    padded = data[:fmt_end] + ff.chunk(b"PAD ", b"\0" * 20) + data[fmt_end:]
    compare_wave(dump, work, "sox with PAD", write(work, "sox_pad.wav", padded), 1, 8000, samples)
    # An 18-byte format chunk (a zero extension size), then a LIST chunk before the data.
    eighteen = (data[:16] + struct.pack("<I", 18) + data[20:fmt_end] + b"\0\0" +
                ff.chunk(b"LIST", b"INFOISFT\x05\0\0\0sox!\0") + data[fmt_end:])
    compare_wave(dump, work, "sox 18-byte fmt", write(work, "sox18.wav", eighteen), 1, 8000, samples)


def check_unfinished_wave(dump, work):
    """A data chunk whose length a recorder never wrote (0 or 0xFFFFFFFF) holds the rest of the
    file, whole frames only; any other length beyond the file is refused."""
    stereo = [(i * 7 - 3000, 500 - i) for i in range(1000)]
    for size in (0, 0xFFFFFFFF):
        for tail in (b"", b"\x05", b"\x05\x06\x07"):
            label = "unfinished %#x, %d bytes after the last frame" % (size, len(tail))
            data = ff.wave_bytes(2, 8000, 16, stereo, data_size=size) + tail
            compare_wave(dump, work, label, write(work, "unfinished.wav", data), 2, 8000, stereo)
    mono8 = [(i % 256,) for i in range(333)]
    compare_wave(dump, work, "unfinished 8-bit", write(work, "unfinished8.wav", ff.wave_bytes(
        1, 11025, 8, mono8, data_size=0)), 1, 11025, mono8)
    check_refused(dump, "wave data of 0xFFFFFFFE bytes", write(work, "refused.wav", ff.wave_bytes(
        2, 8000, 16, stereo, data_size=0xFFFFFFFE)), "выходит за конец файла")
    check_refused(dump, "wave unfinished without a frame", write(work, "refused.wav", ff.wave_bytes(
        2, 8000, 16, [], data_size=0xFFFFFFFF) + b"\1\2\3"), "ни одного отсчета")


def check_wave_refusals(dump, work):
    one = ff.wave_bytes(1, 8000, 16, [(1,), (2,)])
    cases = [
        ("not RIFF", b"RIFX" + one[4:], "Файл не RIFF формата."),
        ("not WAVE", one[:8] + b"AVI " + one[12:], "Файл не WAVE формата."),
        ("no fmt", one[:12] + b"junk" + one[16:], "Файл неизвестного формата."),
        ("not PCM", ff.wave_bytes(1, 8000, 16, [(1,)], tag=3), "Файл не PCM формата."),
        ("channels 0", one[:22] + b"\0\0" + one[24:], "недопустимым числом каналов (0)"),
        ("channels 33", ff.wave_bytes(33, 8000, 16, [tuple(range(33))]), "недопустимым числом каналов (33)"),
        ("rate 0", ff.wave_bytes(1, 0, 16, [(1,)]), "частотой дискретизации 0 Гц"),
        ("no data", one.replace(b"data", b"junk"), "Файл неизвестного формата."),
        ("data past the end", ff.wave_bytes(1, 8000, 16, [(1,)], data_size=1000), "выходит за конец файла"),
        ("no whole frame", ff.wave_bytes(2, 8000, 16, [], data_size=2) + b"\1\0", "ни одного отсчета"),
    ]
    for label, data, message in cases:
        check_refused(dump, "wave " + label, write(work, "refused.wav", data), message)


# ---- the WAVE files the program writes --------------------------------------------------------

def check_export(dump, work):
    # A record of channels 2 and 5 exports as a two-channel file, channel 2 first in each frame.
    v = q.sample_values(20, channels_on=[2, 5], data_n=3000)
    samples = q.samples_for(v, seed=9)
    src = os.path.join(work, "export_src.qdl")
    q.write_file(src, 20, v, samples)
    out = os.path.join(work, "export.wav")
    write(work, "export.wav", b"x" * 1000000)  # an older, longer file of that name is replaced
    got, err = run(dump, src, "--export-wav", out)
    if got is None:
        failures.append("export: %s" % err.strip())
        return
    with wave.open(out, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
        data = w.readframes(w.getnframes())
    if params != (2, 2, v["FreqDesc"], 3000):
        failures.append("export: channels, width, rate, frames %r" % (params,))
    frames = np.frombuffer(data, dtype="<i2").reshape(-1, 2)
    want = np.stack([np.asarray(samples[1][:3000]), np.asarray(samples[4][:3000])], axis=1)
    if frames.shape != want.shape or (frames != want).any():
        failures.append("export: the frames are not channel 2 then channel 5")
    if os.path.getsize(out) != 44 + 4 * 3000:
        failures.append("export: %d bytes" % os.path.getsize(out))
    if got.get("DataN") != 3000:
        failures.append("export: the record in memory changed")

    # A record of one channel exports as a mono file.
    v = q.sample_values(20, channels_on=[7], data_n=10)
    q.write_file(os.path.join(work, "mono_src.qdl"), 20, v, q.samples_for(v))
    got, err = run(dump, os.path.join(work, "mono_src.qdl"), "--export-wav", out)
    if got is None:
        failures.append("export mono: %s" % err.strip())
    else:
        with wave.open(out, "rb") as w:
            if (w.getnchannels(), w.getnframes()) != (1, 10):
                failures.append("export mono: %r" % ((w.getnchannels(), w.getnframes()),))


def check_export_reopens(dump, work):
    """An exported file read back spreads its frames over the next power of two at a higher rate;
    the export refuses a record whose file would then pass the highest rate (2**31 - 1 Hz)."""
    # The fuzz finding: 3 mono frames at 1,082,114,559 Hz after a "PAD " and an odd-sized "LIST"
    # chunk. A correct reader takes the rate and the 3 samples; the record is 4 frames at
    # round(rate x 4 / 3) Hz, whose export would read back at twice that: refused.
    seed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz_foreign_corpus", "wav_list_odd_rate_high")
    with open(seed, "rb") as f:
        path = write(work, "high_rate.wav", f.read()[1:])
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
    if params != (1, 2, 1082114559, 3):
        failures.append("export reopen: Python reads the finding as %r" % (params,))
    _, samples = read_wave_samples(path)
    compare_wave(dump, work, "fuzz finding", path, 1, 1082114559, samples)
    out = os.path.join(work, "reopen.wav")
    if os.path.exists(out):
        os.remove(out)
    got, err = run(dump, path, "--export-wav", out)
    if got is not None or "1442819412 Гц нельзя экспортировать" not in err or os.path.exists(out):
        failures.append("export reopen: the finding's record was exported: %r" % err.strip())

    # 3 frames at 805,306,367 Hz: a record of 4 at 1,073,741,823 Hz, exported as such, read back
    # as 8 at 2,147,483,646 Hz. One hertz more and the export is refused.
    src = python_wave(work, "edge_rate.wav", 1, 2, 805306367, [(-5,), (6,), (7,)])
    got, err = run(dump, src, "--export-wav", out)
    if got is None:
        failures.append("export reopen: the edge rate was refused: %s" % err.strip())
    else:
        with wave.open(out, "rb") as w:
            params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
        if params != (1, 2, 1073741823, 4):
            failures.append("export reopen: the export is %r" % (params,))
        _, exported = read_wave_samples(out)
        if exported != [(-5,), (6,), (7,), (7,)]:
            failures.append("export reopen: the exported samples are %r" % (exported,))
        again = compare_wave(dump, work, "exported edge rate", out, 1, 1073741823, exported)
        if again is not None and (again["DataN"], again["FreqDesc"]) != (8, 2147483646):
            failures.append("export reopen: read back as %r" % ((again["DataN"], again["FreqDesc"]),))
    src = python_wave(work, "edge_rate1.wav", 1, 2, 805306368, [(-5,), (6,), (7,)])
    os.remove(out)
    got, err = run(dump, src, "--export-wav", out)
    if got is not None or "1073741824 Гц нельзя экспортировать" not in err or os.path.exists(out):
        failures.append("export reopen: a record of 1,073,741,824 Hz was exported: %r" % err.strip())


def check_sound_file(dump, work):
    # The active channel (1) of the stereo file, scaled by round(32000 / its largest deviation).
    stereo = [((i * 7) % 200 - 90, 5) for i in range(300)]
    src = python_wave(work, "sound_src.wav", 2, 2, 8000, stereo)
    out = write(work, "sound.wav", b"y" * 50000)
    got, err = run(dump, src, "--build-wav", out, "22050")
    if got is None:
        failures.append("sound file: %s" % err.strip())
        return
    e, chosen = expected_wave("sound", 2, 8000, stereo)
    channel = [int(x) for x in chosen[:, 0]]
    factor = round(32000 / max(abs(x) for x in channel))
    want = [ff.sat16(factor * x) for x in channel]
    with wave.open(out, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
        data = w.readframes(w.getnframes())
    if params != (1, 2, 22050, len(channel)):
        failures.append("sound file: channels, width, rate, frames %r" % (params,))
    if list(np.frombuffer(data, dtype="<i2")) != want:
        failures.append("sound file: the samples are not %d x the codes" % factor)
    if os.path.getsize(out) != 44 + 2 * len(channel):
        failures.append("sound file: %d bytes, the older file not replaced" % os.path.getsize(out))


def main():
    dump, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for check in (check_mmk, check_ddi, check_python_wave, check_sox_wave, check_unfinished_wave,
                  check_wave_refusals, check_export, check_export_reopens, check_sound_file):
        check(dump, work)
    for f in failures:
        print(f)
    print("%d difference(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
