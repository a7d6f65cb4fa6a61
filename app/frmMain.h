// The program's main window: an MDI frame that every view and tool window hangs on.
#pragma once

#include <QMainWindow>

#include "model/ConfigStore.h"
#include "model/DisplayConfigHost.h"
#include "model/GlobalState.h"

class QMdiArea;

namespace platform {
class SettingsStore;
}

class frmMain : public QMainWindow, public modMain::DisplayConfigLoadHost {
    Q_OBJECT
public:
    frmMain(modMain::GlobalState& g, platform::SettingsStore& store, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return mdi_; }

    // The load: file type, published values of an earlier run, caption, configuration.
    void Form_Load();

    // ConfigLoadHost
    void ControlInitDir() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    modMain::GlobalState& g_;
    platform::SettingsStore& store_;
    QMdiArea* mdi_ = nullptr;
};
