#include "frmMain.h"

#include <QMdiArea>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    resize(1024, 720);
}
