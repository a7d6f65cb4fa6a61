#include "signal/PanelBar.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace signalview {

PanelBar::PanelBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    // What the panels leave of the bar, until a panel without a key takes it.
    layout_->addStretch(1);
}

QLabel* PanelBar::addPanel(const QString& key, const QString& toolTip)
{
    auto* label = new QLabel(this);
    label->setObjectName(key);
    label->setToolTip(toolTip);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(8);
    label->installEventFilter(this);
    const bool spring = key.isEmpty();
    if (spring && hasSpring_ == false) {
        hasSpring_ = true;
        delete layout_->takeAt(layout_->count() - 1);
        layout_->addWidget(label, 1);
    } else if (hasSpring_) {
        layout_->addWidget(label, 0);
    } else {
        layout_->insertWidget(layout_->count() - 1, label, 0);
    }
    panels_.push_back(label);
    bevels_.push_back(Inset);
    setBevel(count(), Inset);
    return label;
}

QLabel* PanelBar::panel(int index) const
{
    return index >= 1 && index <= count() ? panels_[static_cast<size_t>(index - 1)] : nullptr;
}

QLabel* PanelBar::panel(const QString& key) const
{
    for (QLabel* p : panels_)
        if (p->objectName() == key) return p;
    return nullptr;
}

void PanelBar::setBevel(int index, int bevel)
{
    QLabel* p = panel(index);
    if (!p) return;
    bevels_[static_cast<size_t>(index - 1)] = bevel;
    p->setFrameShape(bevel == NoBevel ? QFrame::NoFrame : QFrame::Panel);
    p->setFrameShadow(bevel == Raised ? QFrame::Raised : QFrame::Sunken);
}

int PanelBar::bevel(int index) const
{
    return panel(index) ? bevels_[static_cast<size_t>(index - 1)] : NoBevel;
}

bool PanelBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        for (int i = 1; i <= count(); ++i)
            if (panel(i) == watched) {
                if (type == QEvent::MouseButtonDblClick) {
                    afterDoubleClick_ = true;
                    emit panelDoubleClicked(i);
                } else if (afterDoubleClick_) {
                    afterDoubleClick_ = false;
                } else {
                    const auto* e = static_cast<QMouseEvent*>(event);
                    emit panelClicked(i, e->button(), e->modifiers());
                }
                break;
            }
    return QWidget::eventFilter(watched, event);
}

}  // namespace signalview
