// "Описание режима": the object description of the record in memory (station, hydro-unit
// number, operating mode, 27 one-line description fields and the note). Each text box takes
// no more characters than its field of the data file header keeps. Apply trims every text,
// cuts the fields to what the header holds (for texts that came from elsewhere), saves the
// configuration and marks the record unsaved (the description belongs to its header).
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace setup {

// Field j of the description as stored: the text without leading and trailing blanks, cut to
// 32 characters (fields 0..26) or 136 (the note, field 27). The note's line breaks are stored
// as CR LF, as the data file header keeps them, and count toward its length; a cut never
// leaves half a line break.
QString RemarkFieldText(int j, const QString& typed);
// The note as the editor shows it (line breaks as LF).
QString NoteForEditor(const QString& stored);
// The unit box: its whole number, or 0 when it holds no number of 32 bits.
int32_t UnitNumberOf(const QString& text);

}  // namespace setup

class frmSetupObject : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupObject(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Takes the texts into the object description, saves the configuration and refreshes.
    void Apply();
    // Empties the 28 description fields (the three combo boxes keep their texts).
    void Clear();
    // Moves the focus to the field the main status bar asked for.
    void Form_Activate();

    QComboBox* cmbStation = nullptr;
    QComboBox* cmbAgregat = nullptr;
    QComboBox* cmbMode = nullptr;
    std::array<QLineEdit*, 27> txtData{};
    QPlainTextEdit* txtNote = nullptr;  // txtData(27)
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
};
