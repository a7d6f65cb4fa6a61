// The wait window: a text, a progress bar and "Отмена" for long loops.
//
// Caller protocol: set WaitText; frmWait::Load(owner, state) (shown, text filled, WaitCancel
// cleared, WaitOpen set); set the bar's range; between steps let pending events run, stop when
// WaitCancel is set, and set the bar's value; when WaitOpen is still set, frmWait::Unload().
// "Отмена" (or Esc) only sets WaitCancel: the window stays until the caller unloads it. A close
// through the window system counts as "Отмена" too, so a running loop always learns of it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "model/GlobalState.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace modMain {

class frmWait : public QWidget {
    Q_OBJECT
public:
    static frmWait* Load(QWidget* owner, GlobalState& g);
    static frmWait* Instance();
    static void Unload();

    // Puts WaitText into the label and repaints the window.
    void InitData();

    QLabel* Image1 = nullptr;
    QLabel* lblInfo = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmWait(QWidget* owner, GlobalState& g);

    GlobalState& g_;
    bool unloading_ = false;
    static QPointer<frmWait> instance_;
};

}  // namespace modMain
