// "Настройка вида выносок": the callouts' appearance (the backgrounds of level value and time
// callouts, the colour of lines and text, the line width, the font size) on five sliders with a
// preview. The sliders are the dialog's copy: "Применить" and "ОК" write the five keys and
// redraw the signal window, "Сброс" only puts the sliders to the defaults, "Отмена" writes
// nothing.
#pragma once

#include <QDialog>
#include <QImage>

#include "signal/Callouts.h"

class QLabel;
class QPushButton;
class QSlider;

namespace modMain {
struct AppContext;
}

namespace signalview {

class frmSetupRemarks : public QDialog {
    Q_OBJECT
public:
    frmSetupRemarks(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // The appearance the sliders show now.
    RemarkAppearance values() const;
    const QImage& preview() const { return preview_; }
    QSlider* slider(const QString& name) const;
    QPushButton* button(const QString& name) const;

    void BuildViewRemarks();
    void cmdReset();
    void cmdApply();

private:
    modMain::AppContext& ctx_;
    QSlider* back1_;
    QSlider* back2_;
    QSlider* line_;
    QSlider* width_;
    QSlider* font_;
    QLabel* pctViewRemarks_;
    QImage preview_;
};

}  // namespace signalview
