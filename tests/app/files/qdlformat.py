"""Independent writer and reader of qdl data files, written from the published field tables of
the format (offsets transcribed as they stand, not derived), for checking the program's reader
and writer from outside.

Layout tables: name, type, offset in each layout (None = the layout lacks the field).
"""

import codecs
import json
import math
import os
import random
import struct
import subprocess
import sys

# Layouts 0..9.
TABLE_0_9 = [
    ('signature', 'char[10]', [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
    ('FileVersionMajor', 'int32', [10, 10, 10, 10, 10, 10, 10, 10, 10, 10]),
    ('FileVersionMinor', 'int32', [14, 14, 14, 14, 14, 14, 14, 14, 14, 14]),
    ('FileVersionRevision', 'int32', [18, 18, 18, 18, 18, 18, 18, 18, 18, 18]),
    ('Polus', 'int32', [22, 22, 22, 22, 22, 22, 22, 22, 22, 22]),
    ('FreqSety', 'int32', [26, 26, 26, 26, 26, 26, 26, 26, 26, 26]),
    ('NumberRotorRecord', 'int32', [30, 30, 30, 30, 30, 30, 30, 30, 30, 30]),
    ('StepDesc', 'float64', [34, 34, 34, 34, 34, 34, 34, 34, 34, 34]),
    ('DurationRecord', 'float32', [42, 42, 42, 42, 42, 42, 42, 42, 42, 42]),
    ('FreqDesc', 'int32', [46, 46, 46, 46, 46, 46, 46, 46, 46, 46]),
    ('FreqDescR', 'int32', [None, None, None, 50, 50, 50, 50, 50, 50, 50]),
    ('FreqNominal', 'float64', [None, None, None, 54, 54, 54, 54, 54, 54, 54]),
    ('FreqHarmonic1', 'float64', [None, None, None, 62, 62, 62, 62, 62, 62, 62]),
    ('StationName', 'char[50]', [50, 50, 50, 70, 70, 70, 70, 70, 70, 70]),
    ('UnitNumber', 'int32', [100, 100, 100, 120, 120, 120, 120, 120, 120, 120]),
    ('ModeText', 'char[50]', [104, 104, 104, 124, 124, 124, 124, 124, 124, 124]),
    ('DateTimeRecord', 'date', [154, 154, 154, 174, 174, 174, 174, 174, 174, 174]),
    ('Imposition', 'int32', [162, 162, 162, 182, 182, 182, 182, 182, 182, 182]),
    ('ActiveChannel', 'int32', [166, 166, 166, 186, 186, 186, 186, 186, 186, 186]),
    ('BlockSizeFFT', 'int32', [None, None, None, None, None, 190, 190, 190, 190, 190]),
    ('BlockSizeFFTa', 'int32', [None, None, None, None, None, 190, 194, 194, 194, 194]),
    ('BlockSizeFFTr', 'int32', [None, None, None, None, None, 190, 198, 198, 198, 198]),
    ('ChannelOn', 'int32[32]', [170, 170, 170, 190, 190, 194, 202, 202, 202, 202]),
    ('ChannelView', 'int32[32]', [298, 298, 298, 318, 318, 322, 330, 330, 330, 330]),
    ('ChannelType', 'int32[32]', [426, 426, 426, 446, 446, 450, 458, 458, 458, 458]),
    ('ChannelPlace', 'char[50] × 32', [554, 554, 554, 574, 574, 578, 586, 586, 586, 586]),
    ('ChannelDirection', 'char[25] × 32', [2154, 2154, 2154, 2174, 2174, 2178, 2186, 2186, 2186, 2186]),
    ('ChannelSens', 'float32[32]', [2954, 2954, 2954, 2974, 2974, 2978, 2986, 2986, 2986, 2986]),
    ('ChannelBeginPoint', 'float32[32]', [None, 3082, 3082, 3102, 3102, 3106, 3114, 3114, 3114, 3114]),
    ('ChannelColor', 'int32[32]', [3082, 3210, 3210, 3230, 3230, 3234, 3242, 3242, 3242, 3242]),
    ('ChannelGain', 'int32[32]', [None, None, 3338, 3358, 3358, 3362, 3370, 3370, 3370, 3370]),
    ('SensorName', 'char[25] × 32', [None, None, None, None, 3486, 3490, 3498, 3498, 3498, 3498]),
    ('ChannelY', 'int32[32]', [None, None, None, None, None, 4290, 4298, 4298, 4298, 4298]),
    ('ChannelYm', 'int32[32]', [None, None, None, None, None, 4418, 4426, 4426, 4426, 4426]),
    ('ProbeFreq', 'float32[n] × 32', [3210, 3338, 3466, 3486, 4286, 4546, 4554, 4554, 4554, 4554]),
    ('Filter', 'float32[m] × 32', [3850, 3978, 4106, 4126, 4926, 5186, 5194, 5194, 5450, 5450]),
    ('DataN', 'int32', [4234, 4362, 4490, 4510, 5310, 5570, 5578, 5578, 5834, 5962]),
    ('InputMode', 'int32', [None, None, 4494, 4514, 5314, 5574, 5582, 5582, 5838, 5966]),
    ('SynchroAdType', 'int32', [None, None, 4498, 4518, 5318, 5578, 5586, 5586, 5842, 5970]),
    ('SynchroAdMode', 'int32', [None, None, 4502, 4522, 5322, 5582, 5590, 5590, 5846, 5974]),
    ('SynchroAdChannel', 'int32', [None, None, 4506, 4526, 5326, 5586, 5594, 5594, 5850, 5978]),
    ('SynchroAdPorog', 'int32', [None, None, 4510, 4530, 5330, 5590, 5598, 5598, 5854, 5982]),
    ('ViewStyle', 'int32', [None, None, None, None, None, None, 5602, 5602, 5858, 5986]),
    ('ModuleSerialNumber', 'char[16]', [None, None, None, None, None, None, None, 5606, 5862, 5990]),
    ('not read', 'char[1000]', [None, None, None, None, None, None, None, 5622, None, None]),
    ('description (to RemarkText)', 'char[1000]', [4238, 4366, 4514, 4534, 5334, 5594, 5606, 6622, 5878, 6006]),
    ('end = HeaderSize', '', [5238, 5366, 5514, 5534, 6334, 6594, 6606, 7622, 6878, 7006]),
]

# Layouts 10, 11, 12, 13 and 14 (same bytes), 15, 16, 17 and 18 (same bytes), 19.
TABLE_10_19 = [
    ('signature', 'char[10]', [0, 0, 0, 0, 0, 0, 0, 0]),
    ('FileVersionMajor', 'int32', [10, 10, 10, 10, 10, 10, 10, 10]),
    ('FileVersionMinor', 'int32', [14, 14, 14, 14, 14, 14, 14, 14]),
    ('FileVersionRevision', 'int32', [18, 18, 18, 18, 18, 18, 18, 18]),
    ('Polus', 'int32', [22, 22, 22, 22, 22, 22, 22, 22]),
    ('FreqSety', 'int32', [26, 26, 26, 26, 26, 26, 26, 26]),
    ('NumberRotorRecord', 'int32', [30, 30, 30, 30, 30, 30, 30, 30]),
    ('StepDesc', 'float64', [34, 34, 34, 34, 34, 34, 34, 34]),
    ('DurationRecord', 'float32', [42, 42, 42, 42, 42, 42, 42, 42]),
    ('FreqDesc', 'int32', [46, 46, 46, 46, 46, 46, 46, 46]),
    ('FreqDescR', 'int32', [50, 50, 50, 50, 50, 50, 50, 50]),
    ('FreqNominal', 'float64', [54, 54, 54, 54, 54, 54, 54, 54]),
    ('FreqHarmonic1', 'float64', [62, 62, 62, 62, 62, 62, 62, 62]),
    ('StationName', 'char[50]', [70, 70, 70, 70, 70, 70, 70, 70]),
    ('UnitNumber', 'int32', [120, 120, 120, 120, 120, 120, 120, 120]),
    ('ModeText', 'char[50]', [124, 124, 124, 124, 124, 124, 124, 124]),
    ('DateTimeRecord', 'date', [174, 174, 174, 174, 174, 174, 174, 174]),
    ('Imposition', 'int32', [182, 182, 182, 182, 182, 186, 186, 186]),
    ('ActiveChannel', 'int32', [186, 186, 186, 186, 186, 182, 182, 182]),
    ('ViewScan', 'int32', [None, None, None, None, None, 190, 190, 190]),
    ('BlockSizeFFT', 'int32', [190, 190, 190, 190, 190, 194, 194, 194]),
    ('BlockSizeFFTa', 'int32', [194, 194, 194, 194, 194, 198, 198, 198]),
    ('BlockSizeFFTr', 'int32', [198, 198, 198, 198, 198, 202, 202, 202]),
    ('ChannelOn', 'int32[32]', [202, 202, 202, 202, 202, 206, 206, 206]),
    ('ChannelView', 'int32[32]', [330, 330, 330, 330, 330, 334, 334, 334]),
    ('ChannelType', 'int32[32]', [458, 458, 458, 458, 458, 462, 462, 462]),
    ('ChannelPlace', 'char[50] × 32', [586, 586, 586, 586, 586, 590, 590, 590]),
    ('ChannelDirection', 'char[25] × 32', [2186, 2186, 2186, 2186, 2186, 2190, 2190, 2190]),
    ('ChannelSens', 'float32[32]', [2986, 2986, 2986, 2986, 2986, 2990, 2990, 2990]),
    ('ChannelOffset', 'int32[32] or float32[32]', [3114, 3114, 3114, 3114, 3114, 3118, 3118, 3118]),
    ('ChannelFormula', 'char[50] × 32', [None, None, None, 3242, 3242, 3246, 3246, 3246]),
    ('ChannelBeginPoint', 'float32[32]', [3242, 3242, 3242, 4842, 4842, 4846, 4846, 4846]),
    ('ChannelColor', 'int32[32]', [3370, 3370, 3370, 4970, 4970, 4974, 4974, 4974]),
    ('ChannelGain', 'int32[32]', [3498, 3498, 3498, 5098, 5098, 5102, 5102, 5102]),
    ('SensorName', 'char[25] × 32', [3626, 3626, 3626, 5226, 5226, 5230, 5230, 5230]),
    ('ChannelY', 'int32[32]', [4426, 4426, 4426, 6026, 6026, 6030, 6030, 6030]),
    ('ChannelYm', 'int32[32]', [4554, 4554, 4554, 6154, 6154, 6158, 6158, 6158]),
    ('ChannelDifferential', 'int32', [None, 4682, 4682, 6282, 6282, 6286, 6286, 6286]),
    ('ProbeFreq', 'float32[n] × 32', [4682, 4686, 4686, 6286, 6286, 6290, 6290, 6290]),
    ('Filter', 'float32[m] × 32', [5578, 5582, 5582, 7182, 7182, 7186, 7186, 8338]),
    ('DataN', 'int32', [6090, 6094, 6094, 7694, 7694, 7698, 7698, 8850]),
    ('InputMode', 'int32', [6094, 6098, 6098, 7698, 7698, 7702, 7702, 8854]),
    ('SynchroAdType', 'int32', [6098, 6102, 6102, 7702, 7702, 7706, 7706, 8858]),
    ('SynchroAdMode', 'int32', [6102, 6106, 6106, 7706, 7706, 7710, 7710, 8862]),
    ('SynchroAdChannel', 'int32', [6106, 6110, 6110, 7710, 7710, 7714, 7714, 8866]),
    ('SynchroAdPorog', 'int32', [6110, 6114, 6114, 7714, 7714, 7718, 7718, 8870]),
    ('ViewStyle', 'int32', [6114, 6118, 6118, 7718, 7718, 7722, 7722, 8874]),
    ('ModuleSerialNumber', 'char[16]', [6118, 6122, 6122, 7722, 7722, 7726, 7726, 8878]),
    ('ModeRec', 'int16 or int32', [None, 6138, 6138, 7738, 7738, 7742, 7742, 8894]),
    ('RecTimeHour', 'int32', [None, None, None, None, None, None, 7746, 8898]),
    ('RecTimeMin', 'int32', [None, None, None, None, None, None, 7750, 8902]),
    ('RecTimeSec', 'int32', [None, None, None, None, None, None, 7754, 8906]),
    ('RecTimeHourCycle', 'int32', [None, None, None, None, None, None, 7758, 8910]),
    ('RecTimeMinCycle', 'int32', [None, None, None, None, None, None, 7762, 8914]),
    ('RecTimeSecCycle', 'int32', [None, None, None, None, None, None, 7766, 8918]),
    ('SolidFileName', 'char[25] or char[26]', [None, 6140, 6140, 7740, 7740, 7744, 7770, 8922]),
    ('FreqADC', 'int32', [None, 6165, 6165, 7765, 7766, 7770, 7796, 8948]),
    ('description (to RemarkText)', 'char[1000]', [6134, 6169, 6169, 7769, 7770, 7774, 7800, 8952]),
    ('marker block', '7004 bytes', [None, None, 7169, 8769, 8770, 8774, 8800, 9952]),
    ('end = HeaderSize', '', [7134, 7169, 14173, 15773, 15774, 15778, 15804, 16956]),
]

# The current layout 20: name, offset, size, type.
TABLE_20 = [
    ('signature', 0, 10, 'char[10]'),
    ('FileVersionMajor', 10, 4, 'int32'),
    ('FileVersionMinor', 14, 4, 'int32'),
    ('FileVersionRevision', 18, 4, 'int32'),
    ('Polus', 22, 4, 'int32'),
    ('FreqSety', 26, 4, 'int32'),
    ('NumberRotorRecord', 30, 4, 'int32'),
    ('StepDesc', 34, 8, 'float64'),
    ('DurationRecord', 42, 4, 'float32'),
    ('FreqDesc', 46, 4, 'int32'),
    ('FreqDescR', 50, 4, 'int32'),
    ('FreqNominal', 54, 8, 'float64'),
    ('FreqHarmonic1', 62, 8, 'float64'),
    ('StationName', 70, 50, 'char[50]'),
    ('UnitNumber', 120, 4, 'int32'),
    ('ModeText', 124, 50, 'char[50]'),
    ('DateTimeRecord', 174, 8, 'date'),
    ('ActiveChannel', 182, 4, 'int32'),
    ('Imposition', 186, 4, 'int32'),
    ('ViewScan', 190, 4, 'int32'),
    ('BlockSizeFFT', 194, 4, 'int32'),
    ('BlockSizeFFTa', 198, 4, 'int32'),
    ('BlockSizeFFTr', 202, 4, 'int32'),
    ('ChannelOn', 206, 128, 'int32[32]'),
    ('ChannelView', 334, 128, 'int32[32]'),
    ('ChannelType', 462, 128, 'int32[32]'),
    ('ChannelPlace', 590, 1600, 'char[50] × 32'),
    ('ChannelDirection', 2190, 800, 'char[25] × 32'),
    ('ChannelSens', 2990, 128, 'float32[32]'),
    ('ChannelOffset', 3118, 128, 'float32[32]'),
    ('ChannelFormula', 3246, 1600, 'char[50] × 32'),
    ('ChannelBeginPoint', 4846, 128, 'float32[32]'),
    ('ChannelColor', 4974, 128, 'int32[32]'),
    ('ChannelGain', 5102, 128, 'int32[32]'),
    ('SensorName', 5230, 800, 'char[25] × 32'),
    ('ChannelY', 6030, 128, 'int32[32]'),
    ('ChannelYm', 6158, 128, 'int32[32]'),
    ('ChannelDifferential', 6286, 4, 'int32'),
    ('ProbeFreq', 6290, 8192, 'float32[64] × 32'),
    ('Filter', 14482, 512, 'float32[4] × 32'),
    ('DataN', 14994, 4, 'int32'),
    ('InputMode', 14998, 4, 'int32'),
    ('SynchroAdType', 15002, 4, 'int32'),
    ('SynchroAdMode', 15006, 4, 'int32'),
    ('SynchroAdChannel', 15010, 4, 'int32'),
    ('SynchroAdPorog', 15014, 4, 'int32'),
    ('ViewStyle', 15018, 4, 'int32'),
    ('ModuleSerialNumber', 15022, 16, 'char[16]'),
    ('ModeRec', 15038, 4, 'int32'),
    ('RecTimeHour', 15042, 4, 'int32'),
    ('RecTimeMin', 15046, 4, 'int32'),
    ('RecTimeSec', 15050, 4, 'int32'),
    ('RecTimeHourCycle', 15054, 4, 'int32'),
    ('RecTimeMinCycle', 15058, 4, 'int32'),
    ('RecTimeSecCycle', 15062, 4, 'int32'),
    ('SolidFileName', 15066, 26, 'char[26]'),
    ('FreqADC', 15092, 4, 'int32'),
    ('RemarkText', 15096, 1000, 'char[1000]'),
    ('MarkerN', 16096, 4, 'int32'),
    ('MarkerDate', 16100, 800, 'date[100]'),
    ('MarkerRemark', 16900, 5000, 'char[50] × 100'),
    ('MarkerColor', 21900, 400, 'int32[100]'),
    ('MarkerOn', 22300, 400, 'int32[100]'),
    ('MarkerShift', 22700, 400, 'int32[100]'),
]

COLUMNS_10_19 = [[10], [11], [12], [13, 14], [15], [16], [17, 18], [19]]
CHANNELS = 32
MARKERS = 100
DATA_N_GLOBAL = 1048576
PRODUCT = "Quandrell"
CHANNEL_Y_UNSET = 1000000


def layout_table(k):
    """name -> offset for layout k, plus 'end' (= header length)."""
    result = {}
    if k == 20:
        for name, off, _size, _typ in TABLE_20:
            result[name] = off
        result["description"] = result.pop("RemarkText")
        result["marker block"] = result["MarkerN"]
        result["end"] = 23100
        return result
    if k <= 9:
        rows, col = TABLE_0_9, k
    else:
        rows = TABLE_10_19
        col = next(i for i, ks in enumerate(COLUMNS_10_19) if k in ks)
    for name, _typ, offs in rows:
        key = {"end = HeaderSize": "end", "description (to RemarkText)": "description"}.get(name, name)
        if offs[col] is not None:
            result[key] = offs[col]
    return result


def probe_n(k):
    return 5 if k <= 7 else 7 if k <= 18 else 16 if k == 19 else 64


def filter_m(k):
    return 3 if k <= 8 else 4


def remark_w(k):
    return 10 if k <= 17 else 32


def solid_name_w(k):
    return 25 if k <= 14 else 26


def enc(text, width):
    raw = codecs.encode(text, "cp1251")[:width]
    return raw + b" " * (width - len(raw))


def dec(raw):
    return codecs.decode(raw, "cp1251")


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def color_with_code(color, channel):
    for bit_n, bit_c in ((0, 0), (1, 1), (2, 8), (3, 9), (4, 16), (5, 17)):
        if channel >> bit_n & 1:
            color |= 1 << bit_c
        else:
            color &= ~(1 << bit_c)
    return color


def round_half_even(x):
    return int(round(x))  # Python rounds halves to even


# ---------------------------------------------------------------------------------------------
# Values: a complete set of header values, every field different.

def sample_values(k, seed=0, mode_rec=2, channels_on=None, data_n=64, marker_n=3):
    s = k * 7 + seed
    if channels_on is None:
        channels_on = [1, 3, 7, 12] if k % 2 == 0 else [2, 5, 16, 20, 32]
    v = {
        "signature": "Quandrell ",
        "FileVersionMajor": 1, "FileVersionMinor": k, "FileVersionRevision": 600 + k,
        "Polus": 40 + s, "FreqSety": 50, "NumberRotorRecord": 11 + s,
        "StepDesc": 0.125 + s, "DurationRecord": f32(12.5 + s), "FreqDesc": 2000 + s,
        "FreqDescR": 1990 + s, "FreqNominal": 150.25 + s, "FreqHarmonic1": 2.5 + s,
        "StationName": "  Саяно-Шушенская ГЭС %d  " % s, "UnitNumber": 3 + s,
        "ModeText": "Холостой ход %d " % s, "DateTimeRecord": 45000.5 + s,
        "ActiveChannel": channels_on[-1] if channels_on else 1,
        # Overlay and scanning flags never alike, so that one read in place of the other shows;
        # any non-zero value stands for on.
        "Imposition": 0 if k % 2 == 0 else 1, "ViewScan": -1 if k % 2 == 0 else 0,
        "BlockSizeFFT": 4096, "BlockSizeFFTa": 8192, "BlockSizeFFTr": 16384,
        "ChannelOn": [1 if c + 1 in channels_on else 0 for c in range(CHANNELS)],
        "ChannelView": [(c + s) % 2 for c in range(CHANNELS)],
        "ChannelType": [(c + s) % 17 for c in range(CHANNELS)],
        "ChannelPlace": [" ВГП %d " % (c + s) for c in range(CHANNELS)],
        "ChannelDirection": ["ВБ%d" % c for c in range(CHANNELS)],
        "ChannelSens": [f32(10.5 + c + s) for c in range(CHANNELS)],
        "ChannelOffset": [float(-5 - c) for c in range(CHANNELS)],
        "ChannelFormula": ["x*%d+1" % c for c in range(CHANNELS)],
        "ChannelBeginPoint": [f32(100.25 + c) for c in range(CHANNELS)],
        "ChannelColor": [0x102030 * (c + 1) % 0x1000000 for c in range(CHANNELS)],
        "ChannelGain": [(c + s) % 4 for c in range(CHANNELS)],
        "SensorName": [" Д-%d " % c for c in range(CHANNELS)],
        "ChannelY": [100 + c + s for c in range(CHANNELS)],
        "ChannelYm": [1000 * (c + 1) for c in range(CHANNELS)],
        "ChannelDifferential": 1 if channels_on and max(channels_on) <= 16 else 0,
        "ProbeFreq": [f32(c + j / 8.0 + 0.5) for c in range(CHANNELS) for j in range(64)],
        "Filter": [f32(c * 10 + j + 0.25) for c in range(CHANNELS) for j in range(4)],
        "DataN": data_n,
        "InputMode": 1 + s % 3, "SynchroAdType": 1, "SynchroAdMode": 2 + s,
        "SynchroAdChannel": 5 + s % 20, "SynchroAdPorog": -300 - s,
        "ViewStyle": s % 11, "ModuleSerialNumber": " 1A2B%d " % s, "ModeRec": mode_rec,
        "RecTimeHour": 1, "RecTimeMin": 2 + s, "RecTimeSec": 3, "RecTimeHourCycle": 4,
        "RecTimeMinCycle": 5, "RecTimeSecCycle": 6 + s,
        "SolidFileName": "Зап%d" % s, "FreqADC": 32000 + s,
        "RemarkText": ["п%d " % f for f in range(27)] + ["Примечание " + "x" * 150],
        "MarkerN": marker_n,
        "MarkerDate": [45000.25 + i for i in range(MARKERS)],
        "MarkerRemark": ["Метка %d" % i for i in range(MARKERS)],
        "MarkerColor": [0x0000FF + i for i in range(MARKERS)],
        "MarkerOn": [i % 2 for i in range(MARKERS)],
        "MarkerShift": [i * 3 - 7 for i in range(MARKERS)],
    }
    return v


def samples_for(v, seed=0):
    """Codes per switched-on channel: channel c, frame f -> a distinct value."""
    out = {}
    for c in range(CHANNELS):
        if v["ChannelOn"][c] == 1:
            out[c] = [((c + 1) * 131 + f * 7 + seed) % 16000 - 8000 for f in range(v["DataN"])]
    return out


# ---------------------------------------------------------------------------------------------
# Writer.

def description_bytes(remarks, w):
    text = "".join(enc(remarks[f], w).decode("cp1251") for f in range(27)) + remarks[27]
    return enc(text, 1000)


def build_header(k, v):
    t = layout_table(k)
    buf = bytearray(t["end"])

    def put(name, fmt, value):
        if name in t:
            struct.pack_into(fmt, buf, t[name], value)

    def put_text(name, value, width):
        if name in t:
            buf[t[name]:t[name] + width] = enc(value, width)

    def put_table(name, fmt, values, stride):
        if name in t:
            for i, x in enumerate(values):
                struct.pack_into(fmt, buf, t[name] + i * stride, x)

    def put_texts(name, values, width):
        if name in t:
            for i, x in enumerate(values):
                buf[t[name] + i * width:t[name] + (i + 1) * width] = enc(x, width)

    buf[0:10] = v["signature"].encode("ascii")[:10].ljust(10, b" ")
    for name in ("FileVersionMajor", "FileVersionMinor", "FileVersionRevision", "Polus", "FreqSety",
                 "NumberRotorRecord", "FreqDesc", "FreqDescR", "UnitNumber", "ActiveChannel",
                 "Imposition", "ViewScan", "BlockSizeFFT", "BlockSizeFFTa", "BlockSizeFFTr",
                 "ChannelDifferential", "DataN", "InputMode", "SynchroAdType", "SynchroAdMode",
                 "SynchroAdChannel", "SynchroAdPorog", "ViewStyle", "RecTimeHour", "RecTimeMin",
                 "RecTimeSec", "RecTimeHourCycle", "RecTimeMinCycle", "RecTimeSecCycle", "FreqADC",
                 "MarkerN"):
        if name == "BlockSizeFFT" and k == 5:
            continue  # layout 5: the one size at 190 is written below
        put(name, "<i", v[name])
    if k == 5:
        struct.pack_into("<i", buf, 190, v["BlockSizeFFT"])
    for name in ("StepDesc", "FreqNominal", "FreqHarmonic1", "DateTimeRecord"):
        put(name, "<d", v[name])
    put("DurationRecord", "<f", v["DurationRecord"])
    put_text("StationName", v["StationName"], 50)
    put_text("ModeText", v["ModeText"], 50)
    put_text("ModuleSerialNumber", v["ModuleSerialNumber"], 16)
    if "SolidFileName" in t:
        put_text("SolidFileName", v["SolidFileName"], solid_name_w(k))
    if "ModeRec" in t:
        if k <= 16:
            struct.pack_into("<h", buf, t["ModeRec"], 1 if v["ModeRec"] == 0 else 0)
        else:
            struct.pack_into("<i", buf, t["ModeRec"], v["ModeRec"])
    for name in ("ChannelOn", "ChannelView", "ChannelType", "ChannelColor", "ChannelGain",
                 "ChannelY", "ChannelYm"):
        put_table(name, "<i", v[name], 4)
    for name in ("ChannelSens", "ChannelBeginPoint"):
        put_table(name, "<f", v[name], 4)
    if "ChannelOffset" in t:
        if k <= 13:
            put_table("ChannelOffset", "<i", [int(x) for x in v["ChannelOffset"]], 4)
        else:
            put_table("ChannelOffset", "<f", v["ChannelOffset"], 4)
    put_texts("ChannelPlace", v["ChannelPlace"], 50)
    put_texts("ChannelDirection", v["ChannelDirection"], 25)
    put_texts("ChannelFormula", v["ChannelFormula"], 50)
    put_texts("SensorName", v["SensorName"], 25)
    n, m = probe_n(k), filter_m(k)
    put_table("ProbeFreq", "<f", [v["ProbeFreq"][c * 64 + j] for c in range(CHANNELS) for j in range(n)], 4)
    put_table("Filter", "<f", [v["Filter"][c * 4 + j] for c in range(CHANNELS) for j in range(m)], 4)
    d = t["description"]
    buf[d:d + 1000] = description_bytes(v["RemarkText"], remark_w(k))
    if "not read" in t:
        buf[t["not read"]:t["not read"] + 1000] = b"\xff" * 1000
    if "marker block" in t:
        mb = t["marker block"]
        struct.pack_into("<i", buf, mb, v["MarkerN"])
        for i in range(MARKERS):
            struct.pack_into("<d", buf, mb + 4 + 8 * i, v["MarkerDate"][i])
            buf[mb + 804 + 50 * i:mb + 854 + 50 * i] = enc(v["MarkerRemark"][i], 50)
            struct.pack_into("<i", buf, mb + 5804 + 4 * i, v["MarkerColor"][i])
            struct.pack_into("<i", buf, mb + 6204 + 4 * i, v["MarkerOn"][i])
            struct.pack_into("<i", buf, mb + 6604 + 4 * i, v["MarkerShift"][i])
    return bytes(buf)


def sample_bytes(v, samples):
    out = bytearray()
    for c in range(CHANNELS):
        if v["ChannelOn"][c] == 1:
            out += struct.pack("<%dh" % len(samples[c]), *samples[c])
    return bytes(out)


def revolution_samples(types, frames, rate, rpm=150.0, seed=7):
    """Samples of a running unit for each channel of `types`: a marker channel (type 3) pulses
    once per revolution, every other channel is its own mix of the rotation harmonic, its second
    harmonic and noise."""
    rng = random.Random(seed)
    revolution = rate * 60 / rpm
    samples = {}
    for c, t in enumerate(types):
        a1, a2, phase = 400 + 37 * c, 90 + 11 * c, c * 0.4
        if t == 3:
            samples[c] = [3000 if (f % revolution) < 40 else 0 for f in range(frames)]
        else:
            samples[c] = [int(a1 * math.sin(2 * math.pi * f / revolution + phase)
                              + a2 * math.sin(4 * math.pi * f / revolution) + rng.randint(-30, 30))
                          for f in range(frames)]
    return samples


def write_file(path, k, v, samples=None, tail=b""):
    with open(path, "wb") as f:
        f.write(build_header(k, v))
        if samples is not None:
            f.write(sample_bytes(v, samples))
        f.write(tail)


# ---------------------------------------------------------------------------------------------
# What the program's state must hold after opening a file of layout k written from v.

def block_size_clamped(b):
    return b  # the fixtures use valid sizes


def expected_state(k, v, file_length=None):
    t = layout_table(k)
    e = {"HeaderSize": t["end"], "FileVersionMajor": v["FileVersionMajor"],
         "FileVersionMinor": k, "FileVersionRevision": v["FileVersionRevision"]}
    for name in ("Polus", "FreqSety", "NumberRotorRecord", "StepDesc", "FreqDesc", "UnitNumber",
                 "DateTimeRecord", "DataN"):
        e[name] = v[name]
    e["DurationRecord"] = f32(v["DurationRecord"])
    e["StationName"] = v["StationName"].strip(" ")
    e["ModeText"] = v["ModeText"].strip(" ")
    if k >= 3:
        e["FreqDescR"], e["FreqNominal"], e["FreqHarmonic1"] = v["FreqDescR"], v["FreqNominal"], v["FreqHarmonic1"]
    else:
        e["FreqDescR"] = v["FreqDesc"]
        e["FreqNominal"] = 120.0 * v["FreqSety"] / v["Polus"]
        e["FreqHarmonic1"] = e["FreqNominal"] / 60
    e["ActiveChannel"] = v["ActiveChannel"]
    e["Imposition"] = v["Imposition"] != 0
    e["ViewScan"] = v["ViewScan"] != 0 if k >= 16 else False
    if k <= 4:
        e["BlockSizeFFT"] = e["BlockSizeFFTa"] = e["BlockSizeFFTr"] = 1048576
    elif k == 5:
        e["BlockSizeFFT"] = e["BlockSizeFFTa"] = e["BlockSizeFFTr"] = v["BlockSizeFFT"]
    else:
        for name in ("BlockSizeFFT", "BlockSizeFFTa", "BlockSizeFFTr"):
            e[name] = v[name]
    e["ChannelOn"], e["ChannelView"], e["ChannelType"] = v["ChannelOn"], v["ChannelView"], v["ChannelType"]
    e["ChannelPlace"] = [x.strip(" ") for x in v["ChannelPlace"]]
    e["ChannelDirection"] = [x.strip(" ") for x in v["ChannelDirection"]]
    e["ChannelSens"] = [1.25 if v["ChannelType"][c] == 3 else v["ChannelSens"][c] for c in range(CHANNELS)]
    e["ChannelOffset"] = [float(int(x)) for x in v["ChannelOffset"]] if 10 <= k <= 13 else (
        v["ChannelOffset"] if k >= 14 else [0.0] * CHANNELS)
    e["ChannelFormula"] = [x.strip(" ") for x in v["ChannelFormula"]] if k >= 13 else [""] * CHANNELS
    e["ChannelBeginPoint"] = v["ChannelBeginPoint"] if k >= 1 else [0.0] * CHANNELS
    e["ChannelColor"] = [color_with_code(v["ChannelColor"][c], c + 1) for c in range(CHANNELS)]
    e["ChannelGain"] = v["ChannelGain"] if k >= 2 else [0] * CHANNELS
    e["SensorName"] = [x.strip(" ") for x in v["SensorName"]] if k >= 4 else [""] * CHANNELS
    e["ChannelY"] = v["ChannelY"] if k >= 5 else [CHANNEL_Y_UNSET] * CHANNELS
    e["ChannelYm"] = v["ChannelYm"] if k >= 5 else [-1] * CHANNELS
    e["ChannelDifferential"] = v["ChannelDifferential"] if k >= 11 else 0
    n, m = probe_n(k), filter_m(k)
    e["ProbeFreq"] = [v["ProbeFreq"][c * 64 + j] if j < n else -1.0 for c in range(CHANNELS) for j in range(64)]
    e["Filter"] = [v["Filter"][c * 4 + j] if j < m else -1.0 for c in range(CHANNELS) for j in range(4)]
    if k >= 2:
        for name in ("InputMode", "SynchroAdType", "SynchroAdMode", "SynchroAdChannel", "SynchroAdPorog"):
            e[name] = v[name]
    else:
        e.update(InputMode=0, SynchroAdType=0, SynchroAdMode=0, SynchroAdChannel=32, SynchroAdPorog=1000)
    e["ViewStyle"] = v["ViewStyle"] if k >= 6 else 1
    e["ModuleSerialNumber"] = v["ModuleSerialNumber"].strip(" ") if k >= 7 else "?"
    if k >= 17:
        e["ModeRec"] = v["ModeRec"]
        for name in ("RecTimeHour", "RecTimeMin", "RecTimeSec", "RecTimeHourCycle", "RecTimeMinCycle",
                     "RecTimeSecCycle"):
            e[name] = v[name]
    elif k >= 11:
        e["ModeRec"] = 0 if v["ModeRec"] == 0 else 2
    else:
        e["ModeRec"] = 2
    if k >= 11:
        w = solid_name_w(k)
        e["SolidFileName"] = enc(v["SolidFileName"], w).decode("cp1251")
        e["FreqADC"] = v["FreqADC"]
    else:
        e["SolidFileName"], e["FreqADC"] = PRODUCT, 32000
    w = remark_w(k)
    desc = description_bytes(v["RemarkText"], w).decode("cp1251")
    e["RemarkText"] = [desc[w * f:w * f + w].strip(" ") for f in range(27)] + [desc[27 * w:].strip(" ")]
    mn = v["MarkerN"] if k >= 12 else 0
    e["MarkerN"] = mn
    e["MarkerDate"] = [v["MarkerDate"][i] if i < mn else 0.0 for i in range(MARKERS)]
    e["MarkerRemark"] = [enc(v["MarkerRemark"][i], 50).decode("cp1251") if i < mn else " " * 50
                         for i in range(MARKERS)]
    for name in ("MarkerColor", "MarkerOn", "MarkerShift"):
        e[name] = [v[name][i] if i < mn else 0 for i in range(MARKERS)]
    on_n = sum(1 for x in v["ChannelOn"] if x == 1)
    e["ChannelOnN"] = on_n
    if e["ModeRec"] == 0:
        e["FreqDesc"] = e["FreqDescR"] = round_half_even(v["FreqADC"] / on_n)
        # Whole frames: an incomplete last frame is left out.
        frames = (file_length - t["end"]) // (2 * on_n)
        e["SolidHeaderSize"] = t["end"]
        e["SolidSampleN"] = frames
        if frames > DATA_N_GLOBAL:
            e["DataN"] = DATA_N_GLOBAL
            e["SolidBlockN"] = math.ceil(frames / DATA_N_GLOBAL)
        else:
            e["DataN"] = min(2 ** (math.floor(math.log2(frames)) + 1), DATA_N_GLOBAL)
            e["SolidBlockN"] = 1
        e["SolidBlock"] = 1
    else:
        e["WindowBegin"], e["WindowEnd"] = 1, v["DataN"]
        b, dn = e["BlockSizeFFT"], v["DataN"]
        if b >= dn:
            e["StepDesc"] = e["FreqDesc"] / dn
        elif b > 0:
            e["StepDesc"] = e["FreqDesc"] / b
    return e


def checksum(codes):
    """FNV-1a (64 bit) over the codes as little-endian int16."""
    h = 0xCBF29CE484222325
    for byte in struct.pack("<%dh" % len(codes), *codes):
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def expected_samples(v, samples, data_n=None):
    data_n = v["DataN"] if data_n is None else data_n
    out = []
    for c in range(CHANNELS):
        codes = samples[c][:data_n] if c in samples else [0] * data_n
        codes = codes + [0] * (data_n - len(codes))
        out.append({"count": data_n, "checksum": checksum(codes)})
    return out


# ---------------------------------------------------------------------------------------------
# Reader of the current layout (for files the program wrote).

def parse_current(data):
    t = layout_table(20)
    r = {"signature": data[0:10].decode("cp1251"), "length": len(data)}

    def i32(off): return struct.unpack_from("<i", data, off)[0]
    def f32at(off): return struct.unpack_from("<f", data, off)[0]
    def f64(off): return struct.unpack_from("<d", data, off)[0]
    def text(off, w): return dec(data[off:off + w])

    for name in ("FileVersionMajor", "FileVersionMinor", "FileVersionRevision", "Polus", "FreqSety",
                 "NumberRotorRecord", "FreqDesc", "FreqDescR", "UnitNumber", "ActiveChannel", "Imposition",
                 "ViewScan", "BlockSizeFFT", "BlockSizeFFTa", "BlockSizeFFTr", "ChannelDifferential", "DataN",
                 "InputMode", "SynchroAdType", "SynchroAdMode", "SynchroAdChannel", "SynchroAdPorog",
                 "ViewStyle", "ModeRec", "RecTimeHour", "RecTimeMin", "RecTimeSec", "RecTimeHourCycle",
                 "RecTimeMinCycle", "RecTimeSecCycle", "FreqADC", "MarkerN"):
        r[name] = i32(t[name])
    for name in ("StepDesc", "FreqNominal", "FreqHarmonic1", "DateTimeRecord"):
        r[name] = f64(t[name])
    r["DurationRecord"] = f32at(t["DurationRecord"])
    r["StationName"] = text(t["StationName"], 50)
    r["ModeText"] = text(t["ModeText"], 50)
    r["ModuleSerialNumber"] = text(t["ModuleSerialNumber"], 16)
    r["SolidFileName"] = text(t["SolidFileName"], 26)
    for name in ("ChannelOn", "ChannelView", "ChannelType", "ChannelColor", "ChannelGain", "ChannelY",
                 "ChannelYm"):
        r[name] = [i32(t[name] + 4 * c) for c in range(CHANNELS)]
    for name in ("ChannelSens", "ChannelOffset", "ChannelBeginPoint"):
        r[name] = [f32at(t[name] + 4 * c) for c in range(CHANNELS)]
    for name, w in (("ChannelPlace", 50), ("ChannelDirection", 25), ("ChannelFormula", 50), ("SensorName", 25)):
        r[name] = [text(t[name] + w * c, w) for c in range(CHANNELS)]
    r["ProbeFreq"] = [f32at(t["ProbeFreq"] + 4 * i) for i in range(CHANNELS * 64)]
    r["Filter"] = [f32at(t["Filter"] + 4 * i) for i in range(CHANNELS * 4)]
    r["Description"] = text(t["description"], 1000)
    mb = t["MarkerN"]
    r["MarkerDate"] = [f64(mb + 4 + 8 * i) for i in range(MARKERS)]
    r["MarkerRemark"] = [text(mb + 804 + 50 * i, 50) for i in range(MARKERS)]
    r["MarkerColor"] = [i32(mb + 5804 + 4 * i) for i in range(MARKERS)]
    r["MarkerOn"] = [i32(mb + 6204 + 4 * i) for i in range(MARKERS)]
    r["MarkerShift"] = [i32(mb + 6604 + 4 * i) for i in range(MARKERS)]
    on = [c for c in range(CHANNELS) if r["ChannelOn"][c] == 1]
    n = r["DataN"]
    r["samples"] = {}
    if r["ModeRec"] != 0:
        base = 23100
        for i, c in enumerate(on):
            off = base + 2 * n * i
            r["samples"][c] = list(struct.unpack_from("<%dh" % n, data, off))
    return r


# ---------------------------------------------------------------------------------------------
# Named fixtures for the C++ tests: python3 qdlformat.py fixtures DIR

def _record(path, k, v, samples=True, tail=b""):
    write_file(path, k, v, samples_for(v) if samples else None, tail)


def write_fixtures(d):
    os.makedirs(d, exist_ok=True)
    p = lambda name: os.path.join(d, name)
    # Accepted files.
    v = sample_values(20, channels_on=[1, 2], data_n=4096)
    _record(p("current_two_channels.qdl"), 20, v)
    v = sample_values(20, channels_on=[3], data_n=100)
    _record(p("current_channel3.qdl"), 20, v)
    v = sample_values(15, data_n=50)
    _record(p("layout15.qdl"), 15, v)
    v = sample_values(20, data_n=10)
    v["signature"] = " Quandrell"
    _record(p("leading_blank.qdl"), 20, v)
    v = sample_values(20, data_n=10)
    v["ActiveChannel"], v["ViewStyle"] = 40, 12
    v["ChannelType"] = [20] * CHANNELS
    v["ChannelGain"] = [-1] * CHANNELS
    v["BlockSizeFFT"], v["BlockSizeFFTa"], v["BlockSizeFFTr"] = 3000, 2 ** 22, -4
    _record(p("out_of_range.qdl"), 20, v)
    # One file of each older layout, for the defaults of the fields it lacks.
    for k in range(20):
        _record(p("older%02d.qdl" % k), k, sample_values(k, data_n=20))
    # Continuous records: 2 channels, 1000 frames behind the header; one of an older layout.
    for k in (20, 17):
        v = sample_values(k, mode_rec=0, channels_on=[4, 9], data_n=0)
        frames = b"".join(struct.pack("<2h", f, -f) for f in range(1000))
        with open(p("solid%d.qdl" % k), "wb") as f:
            f.write(build_header(k, v) + frames)
    v = sample_values(20, mode_rec=0, channels_on=[4, 9], data_n=0)
    with open(p("solid_empty.qdl"), "wb") as f:
        f.write(build_header(20, v) + b"\x01")
    # Refused files.
    v = sample_values(20, data_n=10)
    v["signature"] = "quandrell "
    _record(p("lower_case.qdl"), 20, v)
    with open(p("foreign.qdl"), "wb") as f:
        f.write(b"RIFF" + b"\0" * 30000)
    v = sample_values(20, data_n=10)
    data = bytearray(build_header(20, v))
    struct.pack_into("<i", data, 14, 21)
    with open(p("layout21.qdl"), "wb") as f:
        f.write(bytes(data) + sample_bytes(v, samples_for(v)))
    v = sample_values(12, data_n=10)
    with open(p("truncated_header.qdl"), "wb") as f:
        f.write(build_header(12, v)[:10000])
    v = sample_values(20, data_n=10)
    with open(p("truncated_samples.qdl"), "wb") as f:
        f.write(build_header(20, v) + sample_bytes(v, samples_for(v))[:-1])
    v = sample_values(20, data_n=10)
    v["DataN"] = DATA_N_GLOBAL + 1
    with open(p("datan_too_large.qdl"), "wb") as f:
        f.write(build_header(20, v))
    v = sample_values(20, channels_on=[], data_n=10)
    v["ChannelOn"] = [0] * CHANNELS
    _record(p("no_channel.qdl"), 20, v, samples=False)
    v = sample_values(20, data_n=10, marker_n=101)
    _record(p("markers101.qdl"), 20, v)
    v = sample_values(19, data_n=10)
    v["SynchroAdPorog"] = 40000
    _record(p("sync_out_of_range.qdl"), 19, v)
    v = sample_values(1, data_n=10)
    v["Polus"] = 0
    _record(p("no_poles_layout1.qdl"), 1, v)
    # Values no view can divide by or show, over the layouts: refused, or set to 0 by the open.
    nan, inf = float("nan"), float("inf")
    bad = [("date_nan", "DateTimeRecord", nan), ("date_inf", "DateTimeRecord", -inf),
           ("sens_nan", "ChannelSens", nan), ("sens_inf", "ChannelSens", inf),
           ("rate_zero", "FreqDesc", 0), ("rate_negative", "FreqDesc", -100),
           ("step_nan", "StepDesc", nan), ("nominal_inf", "FreqNominal", inf),
           ("poles_zero", "Polus", 0), ("poles_negative", "Polus", -3)]
    for k in (0, 2, 3, 9, 11, 17, 20):
        for name, field, value in bad:
            v = sample_values(k, data_n=20)
            if field == "ChannelSens":
                # The first switched-on channel that is no marker (a marker's is fixed).
                c = next(c for c in range(CHANNELS) if v["ChannelOn"][c] == 1 and v["ChannelType"][c] != 3)
                v[field] = list(v[field])
                v[field][c] = value
            else:
                v[field] = value
            _record(p("bad_%s_%02d.qdl" % (name, k)), k, v)
    # A continuous record whose module rate is 0: its frame rate would be 0.
    v = sample_values(17, mode_rec=0, channels_on=[4, 9], data_n=0)
    v["FreqADC"] = 0
    with open(p("bad_adc_zero_17.qdl"), "wb") as f:
        f.write(build_header(17, v) + struct.pack("<2h", 1, -1) * 100)


if __name__ == "__main__" and len(sys.argv) == 3 and sys.argv[1] == "fixtures":
    write_fixtures(sys.argv[2])
