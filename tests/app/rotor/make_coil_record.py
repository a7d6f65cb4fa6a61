"""Writes a record of a measuring coil over a 48-pole rotor for the rotor-shape views: channel 1
the coil (type 4, the active channel), channel 2 the marker (type 3) pulsing 20 frames before
each revolution starts, 4800 frames a second, 150 rpm, five whole revolutions. Each pole is a
half-wave of 40 frames, alternating in sign; pole q has the amplitude 1000 (1 + 0.09 cos(2π (q - 1)
/ 48 - α)) with α the angle of pole 13, so the rotor bulges by 9 % at pole 13 (to the right of
pole 1) and is flattened by 9 % at pole 37. The first part of a revolution is the last pole.

    make_coil_record.py QDLFORMAT_DIR OUT.qdl
"""
import math
import sys

sys.path.insert(0, sys.argv[1])
import qdlformat  # noqa: E402

LAYOUT = 20
POLES, TURNS, PER_POLE, BULGE, DEPTH = 48, 5, 40, 13, 0.09
RATE = 4800
PULSE = 40


def round_away(x):
    """Nearest whole number, halves away from zero."""
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def coil_record():
    length = POLES * PER_POLE
    # Lead and tail of whole pole pairs keep the coil's mean at 0.
    lead, tail = 6 * PER_POLE, 8 * PER_POLE
    frames = lead + TURNS * length + tail
    alpha = 2 * math.pi * (BULGE - 1) / POLES
    coil, marker = [], []
    for t in range(frames):
        rel = (t - lead) % length
        segment, j = divmod(rel, PER_POLE)
        pole = POLES - segment
        amplitude = 1000 * (1 + DEPTH * math.cos(2 * math.pi * (pole - 1) / POLES - alpha))
        wave = math.sin(math.pi * j / PER_POLE) * (1 if segment % 2 == 0 else -1)
        coil.append(round_away(amplitude * wave))
        high = (rel >= length - PULSE // 2 or rel < PULSE // 2) and lead - PULSE // 2 <= t < frames - tail + PULSE
        marker.append(3000 if high else 0)
    return coil, marker


def main():
    coil, marker = coil_record()
    v = qdlformat.sample_values(LAYOUT, channels_on=[1, 2], data_n=len(coil), marker_n=0)
    v.update({
        "FreqDesc": RATE, "FreqDescR": RATE, "FreqNominal": 150.0, "Imposition": 0, "ViewScan": 0,
        "ChannelDifferential": 0, "ActiveChannel": 1, "Polus": POLES, "ViewStyle": 0,
        "BlockSizeFFT": 4096, "BlockSizeFFTa": 4096, "BlockSizeFFTr": 4096,
        "ChannelView": [1, 1] + [0] * 30,
        "ChannelType": [4, 3] + [0] * 30,
        "ChannelSens": [1.0] * 32, "ChannelOffset": [0.0] * 32, "ChannelGain": [0] * 32,
        "ChannelBeginPoint": [0.0] * 32,
        "ChannelColor": [qdlformat.color_with_code(c, n + 1) for n, c in enumerate([0xC00000, 0x0000C0] + [0x808080] * 30)],
        "ChannelY": [qdlformat.CHANNEL_Y_UNSET] * 32, "ChannelYm": [-1] * 32,
    })
    qdlformat.write_file(sys.argv[2], LAYOUT, v, {0: coil, 1: marker})


if __name__ == "__main__":
    main()
