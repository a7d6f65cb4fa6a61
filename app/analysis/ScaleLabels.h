// Labels of a scale that would run into each other: the numbers under a frequency axis, beside
// an amplitude axis, on the rings and around the poles of a polar chart. As plotting programs do,
// a label that would overlap its neighbour is left out: every label is drawn where all have room,
// else every second, every fifth, every tenth, every twentieth, ... counted from an anchor (the
// label that must stay, such as the 0 of a scale or the first pole), the first of these steps
// whose labels keep clear of each other. Ticks, rings and pole lines stay; only their numbers
// thin out.
#pragma once

#include <QRectF>
#include <cstddef>
#include <vector>

namespace scalelabels {

// Which labels are drawn. boxes: where each label's text would stand, in the order of the scale
// (neighbours next to each other); the labels drawn keep at least `gap` pixels apart. With
// `ring` the labels go round a circle, the last next to the first: a label at the end of the
// round that would run into the first ones drawn is left out as well. The anchor is always
// drawn.
std::vector<bool> ShownLabels(const std::vector<QRectF>& boxes, std::size_t anchor, double gap, bool ring = false);

}  // namespace scalelabels
