"""The per-column envelope of the signal picture recomputed with numpy, as the drawing defines
it: frame j of the window (from 0) falls into column floor(j x pixels per frame); each column
keeps the largest and the smallest code of every channel; a channel's codes become rows as
trunc(b0 - (code x 1.25 - offset x 4^range) x k / sens), b0 = zero line + zero x 1.25 x k / sens
(a current meter: trunc(zero line - code x 1.25 x k)), limited to 32768 rows around the picture.

Standard input: one line of JSON (frames, begin, end, ppf, columns, height, rows: the channels
to convert), then frames x 32 little-endian int16 codes, frame by frame. Standard output: JSON
with the number of filled columns, per slot the largest and smallest codes, and the rows.
"""
import json
import sys

import numpy as np

head = json.loads(sys.stdin.buffer.readline())
frames = head["frames"]
data = np.frombuffer(sys.stdin.buffer.read(frames * 64), dtype="<i2").reshape(frames, 32)
begin = max(head["begin"], 1)
end = min(head["end"], frames)
window = data[begin - 1:end].astype(np.int64)
column = np.floor(np.arange(len(window)) * head["ppf"]).astype(np.int64)
keep = column < head["columns"]
window, column = window[keep], column[keep]
starts = np.flatnonzero(np.r_[True, np.diff(column) != 0])
largest = np.maximum.reduceat(window, starts, axis=0)
smallest = np.minimum.reduceat(window, starts, axis=0)
assert list(column[starts]) == list(range(len(starts)))

margin = 32768.0
height = head["height"]


def rows_of(codes, r):
    if r["type"] == 12:
        v = r["baseline"] - codes * 1.25 * r["k"]
    else:
        s = 0.0 if r["sens"] == 0 else r["k"] / r["sens"]
        factor = 4.0 ** r["gain"] if 0 <= r["gain"] <= 3 else 1.0
        b0 = r["baseline"] + r["zero"] * 1.25 * s
        v = b0 - (codes * 1.25 - r["offset"] * factor) * s
    return np.trunc(np.clip(v, -margin, height + margin)).astype(np.int64)


out = {
    "filled": len(starts),
    "largest": largest.T.tolist(),
    "smallest": smallest.T.tolist(),
    "rows": [[rows_of(largest[:, r["slot"]].astype(np.float64), r).tolist(),
              rows_of(smallest[:, r["slot"]].astype(np.float64), r).tolist()] for r in head["rows"]],
}
json.dump(out, sys.stdout)
