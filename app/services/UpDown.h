// An up-down control: two arrow buttons that step a whole number within a range, beside the
// text box they feed. The box may hold numbers beyond the range; the control keeps to it.
#pragma once

#include <QWidget>

class QToolButton;

namespace services {

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // Sets the value (held to the range) without announcing it.
    void setValueQuietly(int v);

    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

signals:
    // A step by the user.
    void valueChanged(int value);

private:
    void step(int delta);

    int min_, max_, value_;
};

}  // namespace services
