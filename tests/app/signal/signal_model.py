"""A small independent model of the signal window's scale and scroll rules, written from the
window's description (not from the program): the scroll step, the X slider's maximum, the
scroll bar's range, page and centred position, the visible window at each position (the tail of
the record reachable, the window never past the last frame), the automatic Y scale, the spread
of the zero lines, the placement of unplaced zero lines, the targets of a Y scale or zero-line
change and the zero-line and scale keys read at load.

Reads a JSON list of cases on stdin, writes the JSON list of their results on stdout.
"""

import json
import math
import sys

UNSET = 1000000
SCALE_TABLE = [m * 10 ** k for k in range(6) for m in (10, 20, 50)]


def round_half_even(x):
    return int(round(x))  # Python rounds halves to even


def scroll(case):
    n, s, centre = case["dataN"], case["s"], case["selectCenter"]
    step = 1 if n <= 32768 else -(-n // 32768)
    slider_max = 0 if n < 2 else max(0, round_half_even(math.log2(n) - 1))
    frames = n / 2 ** s

    def end_of(begin):
        return min(n, round_half_even(frames + begin - 1))

    # The last window ends on the last frame: the smallest begin that reaches it (bisection;
    # a later begin never ends earlier).
    lo, hi = 1, max(n, 1)
    while lo < hi:
        mid = (lo + hi) // 2
        if round_half_even(frames + mid - 1) >= n:
            hi = mid
        else:
            lo = mid + 1
    last_begin = lo
    if last_begin <= 1:
        maximum = 1
    else:
        maximum = 2
        while maximum * step < last_begin:
            maximum += 1
        maximum = min(maximum, 32767)
    large = 1 if maximum == 1 else max(1, round_half_even(maximum / 2 ** s))
    if maximum == 1:
        position = 1
    else:
        position = min(max(round_half_even((centre - frames / 2 + 1) / step), 1), maximum)

    def window(p):
        # The last position always shows the last frame, even when the 32767 positions of a
        # long record at a fine zoom do not reach it step by step.
        if p >= maximum:
            begin = last_begin
        else:
            begin = 1 if p <= 1 else min(p * step, last_begin)
        return [begin, end_of(begin)]

    positions = sorted({1, min(2, maximum), max(maximum - 1, 1), maximum, position})
    return {
        "step": step,
        "sliderMax": slider_max,
        "maximum": maximum,
        "largeChange": large,
        "position": position,
        "windows": [[p] + window(p) for p in positions],
    }


def auto_scale(case):
    top = case["max"] * 1.25
    factor = 4 ** case["gain"] if 0 <= case["gain"] <= 3 else 1
    sens = case["sens"]
    if case["type"] == 12:
        m = round_half_even(abs(top) / factor)
    elif sens == 0:
        m = math.inf
    else:
        m = round_half_even(abs(top - case["offset"]) / sens / factor)
    for entry in SCALE_TABLE:
        if entry > m:
            return entry * max(case["shown"], 1)
    return SCALE_TABLE[0]


def spread(case):
    h, count = case["height"], case["count"]
    return [round_half_even(h * k / count + h / count / 2) for k in range(count)]


def set_y0(case):
    h = case["height"]
    ys = [round_half_even(h / 2) if y == UNSET else y for y in case["channelY"]]
    y = ys[case["active"] - 1]
    bar = y if case["barMin"] <= y <= case["barMax"] else case["barPosition"]
    return {"channelY": ys, "bar": bar}


def targets(case):
    shown = [n for n in range(1, 33) if n in case["shown"] and n in case["on"]]
    return shown if case["shift"] else [case["active"]]


def y_scale(case):
    """A change of the Y slider to `index` (-1 "Авто")."""
    ym = list(case["channelYm"])
    if case["elementsLock"]:
        return ym
    shown_count = len([n for n in case["shown"] if n in case["on"]])
    for n in targets(case):
        if case["index"] < 0:
            ym[n - 1] = auto_scale({"max": case["maxima"][n - 1], "gain": 0, "sens": 1, "offset": 0,
                                    "type": 1, "shown": shown_count})
        else:
            ym[n - 1] = SCALE_TABLE[case["index"]]
    return ym


def zero_line(case):
    """A move of the zero-line bar to `position`."""
    ys = list(case["channelY"])
    if case["elementsLock"]:
        return ys
    for n in targets(case):
        ys[n - 1] = case["position"]
    return ys


def load_keys(case):
    """ChannelYm<n> and ChannelY<n> as the window reads them: missing -> -1 / unset; a zero
    line that is no number -> unset, outside the 16-bit range -> limited to it."""
    keys = case["keys"]
    ym, ys = [], []
    for n in range(1, 33):
        text = keys.get("ChannelYm%d" % n)
        try:
            ym.append(int(text) if text is not None else -1)
        except ValueError:
            ym.append(-1)
        text = keys.get("ChannelY%d" % n)
        try:
            y = round_half_even(float(text.replace(",", "."))) if text is not None else UNSET
        except ValueError:
            y = UNSET
        ys.append(y if y == UNSET else min(max(y, -32768), 32767))
    return {"channelYm": ym, "channelY": ys}


def unload_keys(case):
    """The zero lines and scales the window wrote to the settings file when it closed."""
    import configparser

    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(case["ini"], encoding="utf-8")
    channel = ini["Channel"]
    return {"channelYm": [int(channel["ChannelYm%d" % n]) for n in range(1, 33)],
            "channelY": [int(channel["ChannelY%d" % n]) for n in range(1, 33)]}


KINDS = {
    "unloadKeys": unload_keys,
    "scroll": scroll,
    "autoScale": auto_scale,
    "spread": spread,
    "setY0": set_y0,
    "yScale": y_scale,
    "zeroLine": zero_line,
    "loadKeys": load_keys,
}


def main():
    cases = json.load(sys.stdin)
    json.dump([KINDS[c["kind"]](c) for c in cases], sys.stdout)


if __name__ == "__main__":
    main()
