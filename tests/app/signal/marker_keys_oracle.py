#!/usr/bin/env python3
"""Independent check of the time markers the marker table stores.

Usage: marker_keys_oracle.py <settings.ini>   (the expected markers as JSON on standard input)

The JSON holds "n" (the count the table had) and "markers": one object per marker 1..n with
"date" (days since 30 December 1899, the fraction the time of day), "remark" (the description
as typed), "color", "on", "shift", and optionally "stale": numbers above n whose keys must still
be there from before.

The rules, as the workstation's documentation states them, read back with configparser:
- [Marker] MarkerN is the count as decimal text.
- MarkerDate<i> is the date as a Russian-locale date-and-time text "dd.mm.yyyy h:mm:ss" (hours
  without a leading zero; the date alone at midnight).
- MarkerRemark<i> is the description in a field of exactly 50 characters, padded with blanks.
- MarkerColor<i>, MarkerOn<i>, MarkerShift<i> are decimal texts.
Prints one line per difference; nothing when all agree.
"""

import configparser
import datetime
import json
import sys


def unquote(value):
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        value = value[1:-1].replace('\\"', '"').replace('\\\\', '\\')
    return value


def date_text(days):
    moment = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=days)
    moment = moment.replace(microsecond=0) + datetime.timedelta(seconds=round(moment.microsecond / 1e6))
    text = moment.strftime("%d.%m.%Y")
    if moment.time() != datetime.time(0, 0, 0):
        text += " %d:%02d:%02d" % (moment.hour, moment.minute, moment.second)
    return text


def main():
    expected = json.load(sys.stdin)
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(sys.argv[1], encoding="utf-8")
    errors = []

    def check(key, want):
        if not ini.has_option("Marker", key):
            errors.append("missing %s" % key)
            return
        got = unquote(ini["Marker"][key])
        if got != want:
            errors.append("%s: %r, expected %r" % (key, got, want))

    check("MarkerN", str(expected["n"]))
    for i, m in enumerate(expected["markers"], start=1):
        check("MarkerDate%d" % i, date_text(m["date"]))
        check("MarkerRemark%d" % i, m["remark"][:50].ljust(50))
        check("MarkerColor%d" % i, str(m["color"]))
        check("MarkerOn%d" % i, str(m["on"]))
        check("MarkerShift%d" % i, str(m["shift"]))
    for i in expected.get("stale", []):
        if not ini.has_option("Marker", "MarkerDate%d" % i):
            errors.append("the keys of marker %d were removed" % i)
    print("\n".join(errors))


main()
