// The small picture buttons beside a view's scale sliders ("Масштаб +" and "Масштаб -"): a
// plus or a minus sign on a raised face, shown pressed while the mouse button is down.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace signalview {

class ScaleButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Sign { Minus, Plus };

    ScaleButton(Sign sign, const QString& toolTip, QWidget* parent = nullptr);
    Sign sign() const { return sign_; }

    // The button's pictures: 1 minus up, 2 minus pressed, 3 plus up, 4 plus pressed.
    static QPixmap Picture(int index, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Sign sign_;
};

}  // namespace signalview
