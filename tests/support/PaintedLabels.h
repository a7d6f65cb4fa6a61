// The labels of the pictures' scales as the pictures wrote them (scalelabels::DrawnLabels): two
// labels of one picture that stand over each other, of one scale or of two (the lowest value
// over the first time in a corner), run into one smear the user cannot read.
#pragma once

#include <QStringList>
#include <vector>

#include "signal/ScaleLabels.h"

class QWidget;

namespace testsupport {

// One line per pair of labels of one picture whose glyphs' boxes overlap, as
// "WxH picture, scale \"pole\": \"12\" at x,y WxH and \"13\" at x,y WxH overlap" (two scales:
// "scales \"time\" and \"value 1\": ..."). Empty when every picture's labels stand clear of each
// other.
QStringList OverlappingLabels(const std::vector<scalelabels::DrawnScale>& scales);

// The scale of that name among those written (the first; nullptr when none was).
const scalelabels::DrawnScale* ScaleNamed(const std::vector<scalelabels::DrawnScale>& scales,
                                          const QString& name);

// The scales a view wrote when drawn anew now (the view a modMain::ViewWindow; nothing for
// another widget).
std::vector<scalelabels::DrawnScale> ScalesOfView(QWidget* view);

}  // namespace testsupport
