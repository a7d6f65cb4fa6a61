// The help viewer: HelpText, composed by the caller, in a read-only text box that fills the
// window less an 8-pixel margin. Shown modally, owned by the dialog whose help it is.
#pragma once

#include <QDialog>

#include "model/GlobalState.h"

class QPlainTextEdit;

namespace modMain {

class frmHelp : public QDialog {
    Q_OBJECT
public:
    frmHelp(const GlobalState& g, QWidget* parent = nullptr);

    // Shows HelpText modally over parent and returns when the viewer is closed.
    static void ShowModal(const GlobalState& g, QWidget* parent);

    QPlainTextEdit* txtHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace modMain
