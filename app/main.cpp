#include <QApplication>

#include "frmMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quandrell"));
    frmMain window;
    window.setWindowTitle(QStringLiteral("Quandrell"));
    window.show();
    return app.exec();
}
