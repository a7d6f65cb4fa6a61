"""An independent model of the signal window's read-out under the pointer, written from the
window's description (not from the program): the frame under the crosshair (from the scroll
position, limited to the visible window and the record), the free cursor's level at the
pointer's height and the bound cursor's value and row on the active channel's curve.

Reads a JSON list of cases on stdin, writes the JSON list of their results on stdout.
"""

import json
import sys


def cursor_frame(c):
    x, ppf, pos, step = c["x"], c["ppf"], c["position"], c["step"]
    first = 1 if pos == 1 else pos * step
    frame = round(x / ppf + first)  # Python rounds halves to even
    last = min(c["windowEnd"], c["dataN"])
    return max(c["windowBegin"], min(frame, last))


def free_level(c):
    return (c["channelY"] - c["y"]) / c["scaleK"] / 4 ** c["gain"] / c["divisor"]


def bound_level(c):
    q, zero, gain = c["code"], c["zero"], c["gain"]
    if c["type"] == 12:
        v = (q - zero) * 1.25
        w = v
    else:
        v = ((q - zero) * 1.25 / 4 ** gain - c["offset"]) / c["sens"]
        w = ((q - zero) * 1.25 - 4 ** gain * c["offset"]) / c["sens"]
    return {"value": v / c["divisor"], "y": round(c["channelY"] - w * c["scaleK"])}


def main():
    out = []
    for c in json.load(sys.stdin):
        kind = c["kind"]
        if kind == "frame":
            out.append(cursor_frame(c))
        elif kind == "free":
            out.append(free_level(c))
        else:
            out.append(bound_level(c))
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
