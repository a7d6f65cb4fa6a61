// The variables window "Переменные": an editable, sorted list of nine program variables and
// constants and, below it, the value of the one whose name is typed or chosen (letter case
// does not matter). The text is made once per choice or keystroke, and the window widens to show
// it whole (a data file's path), as far as the screen allows.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "model/AppContext.h"

class QComboBox;
class QLineEdit;

namespace signalview {

// The names the window lists, in their sorted order.
const QStringList& ValueNames();
// The text for a typed name: "<name as listed> = <value>", or "Unknown value ...".
QString ValueText(const modMain::GlobalState& g, const QString& typed);
// The width a line edit needs to show the text whole, in its font and style.
int WholeTextWidth(const QLineEdit* box, const QString& text);

class frmViewValue : public QDialog {
    Q_OBJECT
public:
    explicit frmViewValue(modMain::AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* cmbValue = nullptr;
    QLineEdit* txtInfo = nullptr;

private:
    void showValue(const QString& typed);

    modMain::GlobalState& g_;
    int baseWidth_ = 0;  // the box's width for a short text
};

}  // namespace signalview
