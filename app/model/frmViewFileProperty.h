// The properties of the current data file: its name, folder, kind, the program version that
// wrote it, its size, the record's start and the file's last change, the module's serial number
// and the kind of record. Everything is composed by ComposeFileProperty from the state and the
// file system; the window only shows it, at its opening and at every recompute while it is open.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/AppContext.h"
#include "model/DialogPictures.h"
#include "model/OpenViews.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace modMain {

// The kind of a file and its three texts ("Тип файла:", "Приложение:", "Система:").
struct FileKindTexts {
    DataFileKind kind = DataFileKind::Quandrell;
    QString type, application, system;
};

// The kind by the last three characters of the file name, lower-cased (qdl, ddi, mmk, wav);
// nothing for any other name.
std::optional<FileKindTexts> FileKindByName(const QString& name);

// The record kind by ModeRec: 0 "Привязанный", 1 "Непрерывный", 2 "Временной", 3 "Циклический";
// any other value as its number.
QString RecordModeText(int32_t modeRec);

// A file length with its digit groups: 1234567 -> "1 234 567 байт".
QString FileSizeText(qint64 bytes);

// Every text the properties window shows.
struct FilePropertyTexts {
    QString name;      // the file name; empty when PathFileData names no existing file
    QString location;  // the folder, with its closing "/"
    std::optional<FileKindTexts> kind;
    QString version;   // "1.20.630"
    QString size;      // empty when there is no file
    QString created;   // the record's start (DateTimeRecord)
    QString modified;  // the file's last change; empty when there is no file
    QString serial;
    QString recordMode;
};

FilePropertyTexts ComposeFileProperty(const GlobalState& g);

class frmViewFileProperty : public QDialog, public IRefreshTarget {
    Q_OBJECT
public:
    frmViewFileProperty(AppContext& ctx, QWidget* parent = nullptr);

    // Fills every field from the state. A file of a kind not listed leaves the icon and the
    // three kind fields as they were.
    void OutData();

    // The recompute refills the fields.
    void refreshAll(const RefreshPass& pass) override;

    QLabel* imgIcon = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtLocation = nullptr;
    QLineEdit* txtType = nullptr;
    QLineEdit* txtApplication = nullptr;
    QLineEdit* txtSystem = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLineEdit* txtSize = nullptr;
    QLineEdit* txtCreated = nullptr;
    QLineEdit* txtModified = nullptr;
    QLineEdit* txtSerial = nullptr;
    QLineEdit* txtRecordMode = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    GlobalState& g_;
    OpenWindowScope open_;
};

}  // namespace modMain
