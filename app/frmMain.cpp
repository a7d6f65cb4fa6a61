#include "frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"

frmMain::frmMain(modMain::GlobalState& g, platform::SettingsStore& store, QWidget* parent)
    : QMainWindow(parent), DisplayConfigLoadHost(g, this), g_(g), store_(store)
{
    setObjectName(QStringLiteral("frmMain"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    resize(1024, 720);
}

void frmMain::Form_Load()
{
    modMain::RegisterFileType();
    modMain::DeleteParameterKeys(store_);
    setWindowTitle(modMain::OutCaption());
    modMain::LoadConfig(g_, store_, *this);
}

void frmMain::ControlInitDir()
{
    modMain::ControlInitDir(g_);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A clean close: the next start skips the countdown of the clean-exit check.
    store_.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
    store_.sync();
    modLogFile::LogOff();
    event->accept();
}
