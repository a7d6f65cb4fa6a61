/*
 * Builds a small modal window with two buttons and hands back the number of the one pressed: a
 * click stores it in kind_ and accepts the dialog, which lets Ask return it.
 */
#include "signal/frmViewSignalRemarkPaste.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace signalview {

frmViewSignalRemarkPaste::frmViewSignalRemarkPaste(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewSignalRemarkPaste"));
    setWindowTitle(QStringLiteral("Выноска"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto add = [&](const char* name, const char* caption, int32_t kind) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, kind] {
            kind_ = kind;
            accept();
        });
        return b;
    };
    add("cmdVolume", "Уровень", 0);
    QPushButton* time = add("cmdTime", "Время", 1);
    time->setDefault(true);
    time->setFocus();
    setFixedSize(sizeHint());
}

std::optional<int32_t> frmViewSignalRemarkPaste::Ask(QWidget* parent)
{
    frmViewSignalRemarkPaste w(parent);
    // The result of exec() is ignored because closing the window leaves kind_ empty, and that
    // alone marks a cancel.
    w.exec();
    return w.kind();
}

}  // namespace signalview
