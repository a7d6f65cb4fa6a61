// The five modal dialogs of the report wizard. Each one shows its step, lets the user choose and,
// when the user leaves it, sets ReportNext / ReportBack in the wizard state and closes; the
// protocol master shows the next one (ReportWizard.h has the rules they follow).
#pragma once

#include <QDialog>

#include <array>

#include "model/GlobalState.h"
#include "reports/ReportWizard.h"

class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace reports {

// The frame the steps share: the step pictures down the left, the step's text, the separating
// line and "< Назад", "Далее >" (or "OK") and "Отмена" (also Esc: the dialog closes and nothing
// else happens).
class frmReportStep : public QDialog {
    Q_OBJECT
public:
    QLabel* lblInfo = nullptr;
    std::array<QLabel*, 4> imgStep{};
    QFrame* Line1 = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // step 1..4 places the text beside its picture; step 5 has neither pictures nor text.
    frmReportStep(WizardState& w, int step, const QString& name, QWidget* parent);
    // "Далее >" / "OK": the step's own checks and writes, then leave() when it may be left.
    virtual void next() = 0;
    // Leaves the step: ReportNext, with back also ReportBack.
    void leave(bool back);
    // Once a step's controls are placed and filled: every control fits its text, the window its
    // controls, and it stands in the middle of the screen.
    void fitToTexts();

    WizardState& w_;
};

// Step 1: the folder and its data files. It opens at the folder chosen before when the user
// comes back to it, else at the working folder.
class frmReport01Files : public frmReportStep {
    Q_OBJECT
public:
    frmReport01Files(WizardState& w, QWidget* parent = nullptr);

    // Shows the folder in the lists (as a choice in the folder tree does).
    void setFolder(const QString& path);
    QString folder() const { return folder_; }

    QComboBox* drvReport = nullptr;
    QTreeView* dirListReport = nullptr;
    QListWidget* filListReport = nullptr;
    QComboBox* cmbTypeFiles = nullptr;

protected:
    void next() override;
    bool event(QEvent* e) override;

private:
    // The folder chosen: its files listed.
    void choose(const QString& path);
    void fillFiles();
    // Reads the folder's subfolders again, when it was read before.
    void readAgain(const QString& path);

    QFileSystemModel* folders_ = nullptr;
    QString folder_;
    bool revealing_ = false;  // the folder was set from outside the tree: kept in view as it loads
};

// Steps 2 to 4: an ordered list with "Переместить вверх", "Перместить вниз" and "Исключить из
// списка".
class frmReportListStep : public frmReportStep {
    Q_OBJECT
public:
    QListWidget* lstList = nullptr;
    QToolButton* cmdUp = nullptr;
    QToolButton* cmdDown = nullptr;
    QToolButton* cmdRemove = nullptr;

    const OrderedList& list() const { return list_; }

protected:
    frmReportListStep(WizardState& w, int step, const QString& name, QWidget* parent);
    // Shows the entries and selects the first one.
    void setList(const OrderedList& list);
    // After every move or removal (steps 2 and 3 keep the wizard's list in step with it).
    virtual void changed() {}

    OrderedList list_;

private:
    void showList();
};

// Step 2: the files, their order; "Далее >" reads the first file's channels.
class frmReport02SelectFiles : public frmReportListStep {
    Q_OBJECT
public:
    frmReport02SelectFiles(modMain::GlobalState& g, WizardState& w, QWidget* parent = nullptr);

protected:
    void next() override;
    void changed() override;

private:
    modMain::GlobalState& g_;
};

// Step 3: the channels, their order.
class frmReport03SelectChannels : public frmReportListStep {
    Q_OBJECT
public:
    frmReport03SelectChannels(WizardState& w, QWidget* parent = nullptr);

protected:
    void next() override;
    void changed() override;
};

// Step 4: the parameters of the channel at ReportChannelIndex.
class frmReport04SelectParameters : public frmReportListStep {
    Q_OBJECT
public:
    frmReport04SelectParameters(const modMain::GlobalState& g, WizardState& w, QWidget* parent = nullptr);

protected:
    void next() override;
};

// Step 5: the summary; "OK" starts the protocol.
class frmReport05OK : public frmReportStep {
    Q_OBJECT
public:
    frmReport05OK(WizardState& w, QWidget* parent = nullptr);

    QPlainTextEdit* txtInfo = nullptr;

protected:
    void next() override;
};

// Shows the dialog of a step modally over owner (the protocol master's way of showing them).
void ShowWizardStep(WizardStep step, modMain::GlobalState& g, WizardState& w, QWidget* owner);

}  // namespace reports
