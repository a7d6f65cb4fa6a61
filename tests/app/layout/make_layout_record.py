"""Writes the record of the layout check: a station's real 32-channel set-up with its long texts,
and samples that give every view something to draw.

Channels 1..29 are runout probes ("Биение") in pairs at one place: at the guide bearings
upstream and at the left bank ("ВБ", "ЛБ": a pair the orbit draws), at the six stator joints
across and along ("Поперечное", "Продольное"); channel 30 is
the measuring coil ("Виток") over a 48-pole rotor, channel 31 a vibration-velocity sensor and
channel 32 the marker. 4800 frames a second at 150 rpm: 1920 frames a revolution, 40 frames a
pole. Every runout pair draws an orbit (the second of a pair a quarter turn behind the first),
the coil gives a rotor shape that bulges at pole 13, the marker pulses as each revolution
starts. Single-channel mode, channel 1 active, so that the cascade draws.

The descriptions are cut to the 25 characters the file keeps; the layout check gives each
channel its whole description afterwards, as channel set-up would.

    make_layout_record.py QDLFORMAT_DIR OUT.qdl
"""
import math
import random
import sys

sys.path.insert(0, sys.argv[1])
import qdlformat  # noqa: E402

LAYOUT = 20
RATE = 4800
POLES, PER_POLE = 48, 40
TURN = POLES * PER_POLE
FRAMES = 65536
LEAD = 6 * PER_POLE  # frames before the first revolution starts
PULSE = 40
COIL, VIBRO, MARKER = 30, 31, 32

BEARINGS = ["Верхний генераторный подшипник", "Нижний генераторный подшипник", "Турбинный подшипник"]
PLACES = BEARINGS + ["Статор %d стык" % k for k in range(1, 7)]


def directions(place):
    return ["ВБ", "ЛБ"] if place in BEARINGS else ["Поперечное", "Продольное"]


def runout_channels():
    """(place, direction, description) of channels 1..29: every place across and along, then
    the bearings again with probes of their own."""
    out = []
    n = 0
    while len(out) < COIL - 1:
        place = PLACES[n % len(PLACES)]
        for direction in directions(place):
            if len(out) < COIL - 1:
                out.append((place, direction, "Датчик ВК-%d бесконтактный вихретоковый" % (len(out) + 1)))
        n += 1
    return out


def round_away(x):
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def samples():
    rng = random.Random(11)
    data = {}
    for c in range(COIL - 1):
        pair, second = divmod(c, 2)
        a1, a2 = 900 + 60 * pair, 160 + 15 * pair
        phase = 0.3 * pair - (math.pi / 2 if second else 0.0)
        data[c] = [round_away(a1 * math.sin(2 * math.pi * (f - LEAD) / TURN + phase)
                              + a2 * math.sin(4 * math.pi * (f - LEAD) / TURN + 2 * phase))
                   + rng.randint(-25, 25) for f in range(FRAMES)]
    coil, marker, vibro = [], [], []
    alpha = 2 * math.pi * 12 / POLES
    for f in range(FRAMES):
        rel = (f - LEAD) % TURN
        segment, j = divmod(rel, PER_POLE)
        pole = POLES - segment
        amplitude = 1000 * (1 + 0.09 * math.cos(2 * math.pi * (pole - 1) / POLES - alpha))
        wave = math.sin(math.pi * j / PER_POLE) * (1 if segment % 2 == 0 else -1)
        coil.append(round_away(amplitude * wave))
        high = (rel >= TURN - PULSE // 2 or rel < PULSE // 2) and f >= LEAD - PULSE // 2
        marker.append(3000 if high else 0)
        vibro.append(round_away(400 * math.sin(2 * math.pi * (f - LEAD) / TURN)
                                + 250 * math.sin(2 * math.pi * 100 * f / RATE)) + rng.randint(-40, 40))
    data[COIL - 1], data[VIBRO - 1], data[MARKER - 1] = coil, vibro, marker
    return data


def main():
    runout = runout_channels()
    places = [p for p, _, _ in runout] + ["Статор, измерительный виток", "Крышка турбины", "Вал генератора"]
    directions = [d for _, d, _ in runout] + ["", "Вертикальное", ""]
    descriptions = [s for _, _, s in runout] + ["Виток измерительный ИВ-48", "Датчик виброскорости",
                                                "Отметчик оборотов"]
    types = [0] * (COIL - 1) + [4, 14, 3]
    v = qdlformat.sample_values(LAYOUT, channels_on=list(range(1, 33)), data_n=FRAMES, marker_n=0)
    v.update({
        "StationName": "Саяно-Шушенская ГЭС имени П. С. Непорожнего", "UnitNumber": 3,
        "ModeText": "Нагрузка 640 МВт, напор 194 м",
        "FreqDesc": RATE, "FreqDescR": RATE, "FreqNominal": 150.0, "FreqHarmonic1": 2.5, "Polus": POLES,
        "NumberRotorRecord": 32, "DurationRecord": FRAMES / RATE, "StepDesc": RATE / 4096,
        "Imposition": 0, "ViewScan": 0, "ChannelDifferential": 0, "ActiveChannel": 1, "ViewStyle": 0,
        "BlockSizeFFT": 4096, "BlockSizeFFTa": 8192, "BlockSizeFFTr": 4096,
        "ChannelView": [1] + [0] * 31, "ChannelType": types,
        "ChannelPlace": places, "ChannelDirection": directions,
        "SensorName": [s[:25] for s in descriptions],
        "ChannelSens": [8.0] * (COIL - 1) + [1.0, 1.0, 1.0], "ChannelOffset": [0.0] * 32,
        "ChannelGain": [0] * 32, "ChannelBeginPoint": [0.0] * 32,
        "ChannelColor": [qdlformat.color_with_code(c, n + 1) for n, c in enumerate(
            [0x0000C0, 0x00A000, 0xC00000, 0x00A0A0, 0xA000A0, 0xA0A000, 0x2060C0, 0xC06020] * 4)],
        "ChannelY": [qdlformat.CHANNEL_Y_UNSET] * 32, "ChannelYm": [-1] * 32,
        "RemarkText": [""] * 28,
    })
    qdlformat.write_file(sys.argv[2], LAYOUT, v, samples())


if __name__ == "__main__":
    main()
