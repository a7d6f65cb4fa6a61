/*
 * Builds the about box and opens the variables window when its picture is double-clicked. The
 * constructor fills the label from AboutText, lays the parts out at a fixed size and centres the
 * box. It also puts the dialog's own event filter on the picture, and that filter asks the host
 * for the window.
 */
#include "model/frmAbout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "Names.h"
#include "files/modFile.h"
#include "model/DialogPictures.h"
#include "model/ProgramHost.h"
#include "model/WindowParts.h"
#include "model/modStart.h"
#include "text/Text.h"

namespace modMain {

QString AboutText()
{
    const QString version = vb::intText(modFile::ProgramVersionMajor) + QLatin1Char('.') +
                            vb::intText(modFile::ProgramVersionMinor) + QLatin1Char('.') +
                            vb::intText(modFile::ProgramVersionRevision);
    // The versions the start-up check requires, not those of the files found.
    return QStringList{QStringLiteral("Quandrell v") + version, QString(),
                       LibraryVersionLine(QStringLiteral("Quandrell.dll"), RequiredLibraryVersion),
                       LibraryVersionLine(QStringLiteral("Lusbapi.dll"), RequiredVendorVersion)}
        .join(QLatin1Char('\n'));
}

// Only the host is kept from ctx, by reference, so it must outlive the dialog. The widgets are the
// dialog's children and are deleted with it.
frmAbout::frmAbout(AppContext& ctx, QWidget* parent) : QDialog(parent, DialogFrameFlags()), host_(ctx.host)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));

    Picture = new QLabel(this);
    Picture->setPixmap(AboutPicture(QSize(120, 160)));
    // QLabel has no double-click signal, so the dialog watches the label's events itself.
    Picture->installEventFilter(this);

    lblText = new QLabel(AboutText(), this);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Закрыть is the default and the cancel button (Esc closes too).
    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* right = new QVBoxLayout;
    right->addWidget(lblText, 1);
    right->addWidget(cmdClose, 0, Qt::AlignRight);
    auto* all = new QHBoxLayout(this);
    all->addWidget(Picture, 0, Qt::AlignTop);
    all->addLayout(right, 1);
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Sized before centring, so that the position is worked out from the final size.
    adjustSize();
    CentreOnScreen(this);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the double click here, before the label gets it; other events take the
    // base class's path.
    if (watched == Picture && event->type() == QEvent::MouseButtonDblClick) {
        host_.launchWindow(names::frmViewValue);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace modMain
