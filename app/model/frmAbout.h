// The about box: a picture and the program's and the libraries' versions. A double click on the
// picture opens the variables window.
#pragma once

#include <QDialog>
#include <QString>

#include "model/AppContext.h"

class QLabel;
class QPushButton;

namespace modMain {

// The box's text, line by line: "Quandrell v" and the program's version, an empty line, and the
// library versions the program was built against.
QString AboutText();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(AppContext& ctx, QWidget* parent = nullptr);

    QLabel* Picture = nullptr;
    QLabel* lblText = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramHost& host_;
};

}  // namespace modMain
