"""Writes a 32-channel record for the signal window's screenshot: every channel switched on and
shown, each a different mix of a rotation harmonic, its second harmonic and noise, with a
marker channel pulsing once per revolution.

    make_screenshot_record.py QDLFORMAT_DIR OUT.qdl
"""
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
samples = qdlformat.revolution_samples(types, FRAMES, RATE)
qdlformat.write_file(sys.argv[2], 20, v, samples)
