// The tip of the day: fourteen tips shown one at a time, the next one at every opening. The
// number of the next tip is kept in AdviceN and in the settings at every tip shown, so the
// tips go round across program starts.
#pragma once

#include <QDialog>
#include <QString>

#include "model/AppContext.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class SettingsStore;
}

namespace modMain {

inline constexpr int AdviceCount = 14;

// Tip n (1..14) with its line breaks as CR LF; empty for any other n.
QString AdviceText(int n);

// The tip a stored number stands for: above 14 it is tip 1, below 1 tip 14.
int WrapAdviceN(int32_t n);

class frmAdvice : public QDialog {
    Q_OBJECT
public:
    frmAdvice(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the tip AdviceN names (wrapped) and makes the one after it the next.
    void ShowAdvice();

    QLabel* Picture = nullptr;
    QLineEdit* txtTitle = nullptr;
    QPlainTextEdit* txtAdvice = nullptr;
    QCheckBox* chkShow = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    GlobalState& g_;
    platform::SettingsStore& store_;
};

}  // namespace modMain
