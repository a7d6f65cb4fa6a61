"""Writes a 32-channel record as a station's records read: 31 runout channels on the bearings
and the stator joints, two at each place (across and along, so that each pair draws an orbit),
each with its sensor description, and a marker channel; the station, the unit and the operating
mode named in full.

    make_tiling_record.py QDLFORMAT_DIR OUT.qdl
"""
import sys

sys.path.insert(0, sys.argv[1])
import qdlformat  # noqa: E402

FRAMES = 32768
RATE = 2000
PLACES = ["Верхний генераторный подшипник", "Нижний генераторный подшипник", "Турбинный подшипник"] + [
    "Статор %d стык" % k for k in range(1, 7)]
types = [0] * 31 + [3]
v = qdlformat.sample_values(20, channels_on=list(range(1, 33)), data_n=FRAMES, marker_n=0)
v.update({
    "FreqDesc": RATE, "FreqDescR": RATE, "FreqNominal": 150.0, "Imposition": 0, "ChannelDifferential": 0,
    "StationName": "Саяно-Шушенская ГЭС имени П. С. Непорожнего", "UnitNumber": 4,
    "ModeText": "Номинальная нагрузка 640 МВт", "DateTimeRecord": 45639.6,
    "ActiveChannel": 1, "ChannelView": [1] * 32, "ChannelType": types, "ChannelSens": [1.0] * 32,
    "ChannelOffset": [0.0] * 32, "ChannelGain": [0] * 32,
    "ChannelPlace": [PLACES[c // 2 % len(PLACES)] for c in range(31)] + ["Вал"],
    "ChannelDirection": ["Поперечное" if c % 2 == 0 else "Продольное" for c in range(31)] + [""],
    # The description field holds 25 characters.
    "SensorName": ["Датчик ВК-%d вихретоковый" % (c + 1) for c in range(31)] + ["Отметчик"],
    "ChannelColor": [qdlformat.color_with_code(c, n + 1) for n, c in enumerate(
        [0x0000C0, 0x00A000, 0xC00000, 0x00A0A0, 0xA000A0, 0xA0A000, 0x2060C0, 0xC06020] * 4)],
    "ChannelY": [qdlformat.CHANNEL_Y_UNSET] * 32, "ChannelYm": [-1] * 32, "ChannelFormula": [""] * 32,
})
samples = qdlformat.revolution_samples(types, FRAMES, RATE)
qdlformat.write_file(sys.argv[2], 20, v, samples)
