"""Writes a 32-channel record for the signal window's screenshot: every channel switched on and
shown, each a different mix of a rotation harmonic, its second harmonic and noise, with a
marker channel pulsing once per revolution.

    make_screenshot_record.py QDLFORMAT_DIR OUT.qdl
"""
import math
import random
import sys

sys.path.insert(0, sys.argv[1])
import qdlformat  # noqa: E402

FRAMES = 65536
RATE = 2000
v = qdlformat.sample_values(20, channels_on=list(range(1, 33)), data_n=FRAMES, marker_n=0)
types = [0, 0, 1, 1, 14, 15, 2, 6] * 4
types[31] = 3
v.update({
    "FreqDesc": RATE, "FreqDescR": RATE, "FreqNominal": 150.0, "Imposition": 1, "ChannelDifferential": 0,
    "ActiveChannel": 1, "ChannelView": [1] * 32, "ChannelType": types, "ChannelSens": [1.0] * 32,
    "ChannelOffset": [0.0] * 32, "ChannelGain": [0] * 32,
    "ChannelColor": [qdlformat.color_with_code(c, n + 1) for n, c in enumerate(
        [0x0000C0, 0x00A000, 0xC00000, 0x00A0A0, 0xA000A0, 0xA0A000, 0x2060C0, 0xC06020] * 4)],
    "ChannelY": [qdlformat.CHANNEL_Y_UNSET] * 32, "ChannelYm": [-1] * 32,
})
rng = random.Random(7)
revolution = RATE * 60 / 150.0
samples = {}
for c in range(32):
    a1, a2, phase = 400 + 37 * c, 90 + 11 * c, c * 0.4
    if types[c] == 3:
        samples[c] = [3000 if (f % revolution) < 40 else 0 for f in range(FRAMES)]
    else:
        samples[c] = [int(a1 * math.sin(2 * math.pi * f / revolution + phase)
                          + a2 * math.sin(4 * math.pi * f / revolution) + rng.randint(-30, 30))
                      for f in range(FRAMES)]
qdlformat.write_file(sys.argv[2], 20, v, samples)
