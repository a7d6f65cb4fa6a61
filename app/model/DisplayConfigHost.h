// The part of the configuration load's host that the display windows and helpers answer: the
// clean-exit countdown window and the spectrum range text. The main window's host derives from
// it and adds its menus.
#pragma once

#include "model/ConfigStore.h"
#include "model/GlobalState.h"

class QWidget;

namespace modMain {

class DisplayConfigLoadHost : public ConfigLoadHost {
public:
    // owner: the window the countdown is shown over (the main window).
    DisplayConfigLoadHost(GlobalState& g, QWidget* owner) : g_(g), owner_(owner) {}

    // Shows frmWaitLoadConfig modally; true when the user pressed "Отмена" (the load then
    // resets the configuration before it reads it).
    bool WaitLoadConfigCancelled() override;
    // SpectrDivisions from ScaleSpectr.
    void OutScaleSpectr() override;

protected:
    GlobalState& g_;
    QWidget* owner_;
};

}  // namespace modMain
