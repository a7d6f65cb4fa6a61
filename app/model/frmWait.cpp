/*
 * Shows one progress window that can ask for a stop but does not close on the user's wish. Load
 * creates it or returns the one already there, and instance_ keeps it within reach of the static
 * calls. The button, Esc and a close from outside all end in WaitCancel; only Unload sets
 * unloading_, which lets closeEvent clear WaitOpen and accept the close.
 */
#include "model/frmWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "model/WindowParts.h"
#include "model/modDisplay.h"

namespace modMain {

QPointer<frmWait> frmWait::instance_;

frmWait::frmWait(QWidget* owner, GlobalState& g) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint), g_(g)
{
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = logicalDpi(this);
    setFixedSize(twipsToPixels(7710, dpi), twipsToPixels(990, dpi));

    Image1 = new QLabel(this);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    PlaceTwips(Image1, 120, 120, 780, 780);
    // The label has to be placed first, since the icon is sized from it: at 96 dpi its 780 twips
    // are 52 pixels, which leaves 44 for the icon.
    const int icon = Image1->width() - 8;
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(icon, icon));

    lblInfo = new QLabel(this);
    lblInfo->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblInfo, 960, 120, 5415, 255);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    PlaceTwips(ProgressBar, 960, 480, 5415, 375);

    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    PlaceTwips(cmdCancel, 6480, 480, 1095, 375);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { g_.WaitCancel = true; });
    FitToContents(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

frmWait* frmWait::Load(QWidget* owner, GlobalState& g)
{
    // A second Load while the window exists returns it untouched, with its old text and any
    // WaitCancel already set.
    if (!instance_) {
        instance_ = new frmWait(owner, g);
        instance_->show();
        instance_->InitData();
        g.WaitCancel = false;
        g.WaitOpen = true;
    }
    return instance_;
}

frmWait* frmWait::Instance()
{
    return instance_;
}

void frmWait::Unload()
{
    if (!instance_) return;
    // Without this flag closeEvent would take the close for a cancel and refuse it.
    instance_->unloading_ = true;
    instance_->close();
}

void frmWait::InitData()
{
    lblInfo->setText(g_.WaitText);
    repaint();
}

void frmWait::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmWait::closeEvent(QCloseEvent* event)
{
    if (!unloading_) {
        g_.WaitCancel = true;
        event->ignore();
        return;
    }
    g_.WaitOpen = false;
    QWidget::closeEvent(event);
}

}  // namespace modMain
