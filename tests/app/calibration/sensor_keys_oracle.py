#!/usr/bin/env python3
"""Independent check of what a calibration window keeps in the settings file.

Usage: sensor_keys_oracle.py <settings.ini> <key>=<text> ...

Every key named is read back from the section [Sensor] with configparser and compared with the
text the user left in the window (a value in INI double quotes is compared by what stands inside
them). The keys, as the workstation's documentation names them: runout window SensorName and
SensorRem; vibration window SensorVibroName, SensorVibroRem, SensorVibroN (the channel list's
index, 0 for channel 1) and SensorVibroKu (the factor box's text).
Prints one line per difference and exits 1 when there is one.
"""

import configparser
import sys


def unquote(value):
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        value = value[1:-1].replace('\\"', '"').replace('\\\\', '\\')
    return value


ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    ini.read_file(f)

bad = []
for pair in sys.argv[2:]:
    key, want = pair.split('=', 1)
    got = ini.get('Sensor', key, fallback=None)
    if got is not None:
        got = unquote(got)
    if got != want:
        bad.append('Sensor\\%s: %r, expected %r' % (key, got, want))
print('\n'.join(bad))
sys.exit(1 if bad else 0)
