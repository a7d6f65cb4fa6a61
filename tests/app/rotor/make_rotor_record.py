"""Writes a simulated record of a 48-pole generator rotor for the rotor-shape views: channel 1
a marker pulsing at the start of every revolution, channel 2 the measuring coil (the active
channel), each pole a half sine of alternating sign whose height is the pole's EMF. The rotor
has a smooth 4 % first harmonic, a little third harmonic, a weak pole 11 (-7 %) and a strong
pole 31 (+10 %); every revolution adds its own scatter of up to 1 % per pole.

    make_rotor_record.py QDLFORMAT_DIR OUT.qdl

48 poles of 40 frames at 4800 Hz: 150 rpm; 32768 frames hold 18 marker pulses, 17 revolutions.
"""
import math
import random
import sys

if __name__ == "__main__":
    sys.path.insert(0, sys.argv[1])
import qdlformat  # noqa: E402

CURRENT_LAYOUT = 20
FRAMES = 32768
RATE = 4800
POLES = 48
PER_POLE = 40
PER_REVOLUTION = POLES * PER_POLE


def pole_height(p):
    """EMF height of physical pole p (0..47) in codes."""
    shape = 1 + 0.04 * math.cos(2 * math.pi * p / POLES + 0.6) + 0.015 * math.cos(2 * math.pi * 3 * p / POLES)
    shape += {11: -0.07, 31: 0.10}.get(p, 0.0)
    return 2000 * shape


def record_values():
    v = qdlformat.sample_values(CURRENT_LAYOUT, channels_on=[1, 2], data_n=FRAMES, marker_n=0)
    v.update({
        "FreqDesc": RATE, "FreqDescR": RATE, "FreqNominal": 150.0, "Polus": POLES, "Imposition": 0,
        "ViewStyle": 0,  # the signal window maximised: the views opened over it are maximised too
        "ChannelDifferential": 0, "ActiveChannel": 2, "ViewScan": 0,  # the coil stays the active channel
        "ChannelView": [1, 1] + [0] * 30, "ChannelType": [3, 4] + [0] * 30,
        "ChannelSens": [1.0] * 32, "ChannelOffset": [0.0] * 32, "ChannelGain": [0] * 32,
        "ChannelColor": [qdlformat.color_with_code(c, n + 1) for n, c in enumerate([0x0000C0, 0xC06020] * 16)],
        "ChannelY": [qdlformat.CHANNEL_Y_UNSET] * 32, "ChannelYm": [-1] * 32,
    })
    return v


def samples():
    """The codes of the marker (channel 1) and of the coil (channel 2), frame by frame."""
    rng = random.Random(48)
    scatter = {}
    marker, coil = [], []
    for f in range(FRAMES):
        revolution, k = divmod(f, PER_REVOLUTION)
        q, i = divmod(k, PER_POLE)
        if (revolution, q) not in scatter:
            scatter[(revolution, q)] = 1 + rng.uniform(-0.01, 0.01)
        sign = 1 if q % 2 == 0 else -1
        height = pole_height(q) * scatter[(revolution, q)]
        coil.append(int(round(sign * height * math.sin((i + 0.5) / PER_POLE * math.pi))))
        marker.append(3000 if 1 <= k <= 10 else 0)
    return marker, coil


def main():
    marker, coil = samples()
    qdlformat.write_file(sys.argv[2], CURRENT_LAYOUT, record_values(), {0: marker, 1: coil})


if __name__ == "__main__":
    main()
