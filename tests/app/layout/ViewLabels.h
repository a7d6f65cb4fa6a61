// The labels of the views' scales in the layout check: every view that writes scale labels is
// drawn anew while its labels are recorded, and no two labels of one of its scales may stand
// over each other. A view must write the scales it has on the record the check opens (the
// table in ViewLabels.cpp): a view whose labels escaped the record could not be checked.
#pragma once

#include <QStringList>

class QWidget;

namespace layoutcheck {

// The view's label faults, each line starting with the view's name: labels of one scale over
// each other, a scale it should have written and did not. Empty for a view without scales.
QStringList LabelFaults(QWidget* view);

}  // namespace layoutcheck
