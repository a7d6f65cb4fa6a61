# Independent re-computation of a view's gradient background. Arguments: width height mode and
# the six scheme numbers (start red, green, blue; change of red, green, blue). Writes the
# picture as rows of RGB bytes.
#
# The colour starts at the scheme's start values and changes by (change / H) per line in mode
# 0, by (change / H / 2) in mode 1, and by (change / W) or (change / H) per rectangle in mode 2,
# accumulated in single precision; each drawn colour is the half-to-even rounding of the
# components, limited to 0..255. Mode 0 draws lines y = i and y = H - i for i = 0..round(H/2);
# mode 1 lines y = 0..H; mode 2 rectangle outlines (corners included) from (l, t) to
# (W - l, H - t), stepping l (W > H) or t (otherwise) from the border to the middle. Drawing
# outside the picture is lost.
import sys

import numpy as np

W, H, mode = (int(v) for v in sys.argv[1:4])
scheme = [int(v) for v in sys.argv[4:10]]
img = np.full((H, W, 3), 255, dtype=np.uint8)


def nearest(x):
    return int(np.rint(x))


rgb = np.array(scheme[:3], dtype=np.float32)


def colour():
    return np.clip(np.rint(rgb), 0, 255).astype(np.uint8)


def row(y, c):
    if 0 <= y < H:
        img[y, :] = c


def box(x1, y1, x2, y2, c):
    x1, x2 = min(x1, x2), max(x1, x2)
    y1, y2 = min(y1, y2), max(y1, y2)
    xs = slice(max(x1, 0), min(x2, W - 1) + 1)
    ys = slice(max(y1, 0), min(y2, H - 1) + 1)
    for y in (y1, y2):
        if 0 <= y < H:
            img[y, xs] = c
    for x in (x1, x2):
        if 0 <= x < W:
            img[ys, x] = c


change = np.array(scheme[3:], dtype=np.float32)
if mode == 0:
    step = change / np.float32(H)
    for i in range(0, nearest(H * 0.5) + 1):
        c = colour()
        row(i, c)
        row(H - i, c)
        rgb = (rgb + step).astype(np.float32)
elif mode == 1:
    step = (change / np.float32(H)) / np.float32(2)
    for i in range(0, H + 1):
        row(i, colour())
        rgb = (rgb + step).astype(np.float32)
elif mode == 2:
    if W > H:
        step = change / np.float32(W)
        for left in range(0, nearest(W / 2) + 1):
            top = nearest(left * H / W)
            box(left, top, W - left, H - top, colour())
            rgb = (rgb + step).astype(np.float32)
    else:
        step = change / np.float32(H)
        for top in range(0, nearest(H / 2) + 1):
            left = nearest(top * W / H)
            box(left, top, W - left, H - top, colour())
            rgb = (rgb + step).astype(np.float32)

sys.stdout.buffer.write(img.tobytes())
