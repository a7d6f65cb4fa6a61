/*
 * Steps a bounded whole number with two auto-repeating arrow buttons. Both clicks end in step,
 * which holds the result to the range and announces it. setValueQuietly applies the same clamp but
 * emits nothing, so following a text box does not send a signal back to it.
 */
#include "services/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace services {

UpDown::UpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(maximum), value_(minimum)
{
    upButton = new QToolButton(this);
    upButton->setArrowType(Qt::UpArrow);
    downButton = new QToolButton(this);
    downButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {upButton, downButton}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(upButton);
    l->addWidget(downButton);
    connect(upButton, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(downButton, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setValueQuietly(int v)
{
    value_ = std::clamp(v, min_, max_);
}

void UpDown::step(int delta)
{
    const int v = std::clamp(value_ + delta, min_, max_);
    // At either end of the range a click changes nothing, so no signal goes out.
    if (v == value_) return;
    value_ = v;
    emit valueChanged(v);
}

}  // namespace services
