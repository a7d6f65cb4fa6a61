#include "frmMain.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "model/modStart.h"
#include "settings/SettingsStore.h"

frmMain::frmMain(modMain::GlobalState& g, platform::SettingsStore& store, QWidget* parent)
    : QMainWindow(parent), g_(g), store_(store)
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
    setWindowTitle(QStringLiteral("Quandrell v1.20.630 (Жикварон ЖКВ-9)"));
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
