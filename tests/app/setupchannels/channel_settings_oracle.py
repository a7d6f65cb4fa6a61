#!/usr/bin/env python3
"""Independent check of what the channel set-up's Apply stores.

Usage: channel_settings_oracle.py <settings.ini> <typed.json>

typed.json holds what the test typed into the dialog's rows (switch, type, Ku, zero, formula,
place, sensor, range, the colour the row's colour set gave) and the synchronisation texts. From
these alone this script computes what every key of the sections Channel and Synchro must hold
after Apply, reads the settings file with configparser and reports every difference.

The rules, as the workstation's documentation states them:
- Channel<n> is 1 for a ticked row, else 0; a row switched off is also not shown (Active<n> 0).
- Ku<n> is the Ku text as a 32-bit float; a marker row (type 3) stores 1 whatever its text.
- For a runout row (type 0) the zero box holds the begin point in micrometres: KS<n> is
  zero x Ku / 1.25, the begin point in codes. Other types store the zero text in Zero<n>.
- F<n> is the formula trimmed and in lower case for a temperature row (type 7), else empty.
- Place, direction and sensor texts are trimmed and kept as their Windows-1251 data-file fields
  hold them (50 and 25 characters, a character the code page lacks becomes "?").
- ChannelColor<n> carries the channel number n in colour bits 0, 1, 8, 9, 16, 17 (bit 0 of n in
  bit 0, bit 1 in bit 1, bit 2 in bit 8, ... bit 5 in bit 17), every other bit as the row had it.
- The analogue threshold is stored as a 16-bit integer, rounded half to even.
"""

import configparser
import json
import struct
import sys

PLACE_WIDTH = 50
SENSOR_WIDTH = 25
FORMULA_WIDTH = 50


def stored(section, key):
    value = ini[section][key]
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        value = value[1:-1].replace('\\"', '"').replace('\\\\', '\\')
    return value


def number(text):
    return float(text.strip().replace(',', '.'))


def single(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def field(text, width):
    kept = text[:width].encode('cp1251', errors='replace').decode('cp1251')
    return kept.rstrip(' ')


def coded(color, n):
    mapping = [(0, 0), (1, 1), (2, 8), (3, 9), (4, 16), (5, 17)]
    for bit_n, bit_c in mapping:
        if n >> bit_n & 1:
            color |= 1 << bit_c
        else:
            color &= ~(1 << bit_c)
    return color


def close(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(b))


problems = []


def expect(what, got, want):
    if got != want:
        problems.append(f'{what}: stored {got!r}, expected {want!r}')


def expect_number(what, got, want):
    if not close(number(got), want):
        problems.append(f'{what}: stored {got!r}, expected {want!r}')


ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    ini.read_file(f)
typed = json.load(open(sys.argv[2], encoding='utf-8'))

for row in typed['rows']:
    n = row['n']
    t = row['type']
    on = row['on']
    key = lambda name: f'{name}{n}'
    expect(key('Channel'), stored('Channel', key('Channel')), '1' if on else '0')
    if not on:
        expect(key('Active'), stored('Channel', key('Active')), '0')
    expect(key('Type'), stored('Channel', key('Type')), str(t))
    ku = 1.0 if t == 3 else single(number(row['ku']))
    expect_number(key('Ku'), stored('Channel', key('Ku')), ku)
    if t == 0:
        expect_number(key('KS'), stored('Channel', key('KS')), single(number(row['zero']) * ku / 1.25))
    else:
        expect_number(key('Zero'), stored('Channel', key('Zero')), single(number(row['zero'])))
    formula = field(row['formula'].strip().lower(), FORMULA_WIDTH) if t == 7 else ''
    expect(key('F'), stored('Channel', key('F')), formula)
    expect(key('Place'), stored('Channel', key('Place')), field(row['place'].strip(), PLACE_WIDTH))
    expect(key('SensorName'), stored('Channel', key('SensorName')), field(row['sensor'].strip(), SENSOR_WIDTH))
    expect(key('Volume'), stored('Channel', key('Volume')), str(row['gain']))
    expect(key('ChannelColor'), int(stored('Channel', key('ChannelColor'))), coded(row['color'], n))

expect('ChannelDifferential', stored('Channel', 'ChannelDifferential'), '1' if typed['differential'] else '0')
expect('InputMode', stored('Synchro', 'InputMode'), str(typed['inputMode']))
expect('SynchroAdPorog', stored('Synchro', 'SynchroAdPorog'), str(round(number(typed['porog']))))

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
