#include "model/frmHelp.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "model/WindowParts.h"

namespace modMain {

frmHelp::frmHelp(const GlobalState& g, QWidget* parent) : QDialog(parent, DialogFrameFlags())
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Помощь"));
    setSizeGripEnabled(true);

    txtHelp = new QPlainTextEdit(this);
    txtHelp->setReadOnly(true);
    txtHelp->setFrameShape(QFrame::NoFrame);
    txtHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box lies on the window in the button-face colour.
    QPalette pal = txtHelp->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    txtHelp->setPalette(pal);
    QString text = g.HelpText;
    txtHelp->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    resize(640, 480);
    CentreOnScreen(this);
}

void frmHelp::ShowModal(const GlobalState& g, QWidget* parent)
{
    frmHelp help(g, parent);
    help.exec();
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A window too small for the margins leaves the box where it is.
    if (width() > 100 && height() > 100) txtHelp->setGeometry(8, 8, width() - 16, height() - 16);
}

}  // namespace modMain
