// The File menu's commands that read and write data files: Open, Save (and the status-bar path
// panel), Export, a recent file and Properties, with the open of the file PathFileData names.
// The file dialogs, the open of every file kind and the WAVE export can be replaced (by tests,
// and by the modules that provide them).
//
// Unlike the classic commands these never leave the program pointing at a file that does not
// hold the data in memory: a refused open keeps the previous path, a failed save keeps the path
// and the unsaved state, the export writes to the path it is given, and a continuous record's
// header is rewritten only in the file the record was loaded from, never while measuring.
// A saved or exported file always gets the ending of its type, whatever its name holds, and the
// export never writes over the open data file, under whatever name it is chosen. With no record
// in the store (the program's start, the recording set-up's Apply) Save and Export say so and
// write nothing.
#pragma once

#include <QString>
#include <functional>

#include "model/GlobalState.h"

class frmMain;

namespace platform {
class SettingsStore;
}

// What the file dialogs are asked (the program shows QFileDialogs; tests answer themselves).
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;    // "Описание|*.a;*.b|..." pairs, as the commands write them
    QString fileName;  // suggested name
    QString folder;    // initial folder
};

namespace mainwin {

// What Save and Export say when the store holds no record.
inline const QString NothingToSaveText = QStringLiteral("В памяти нет записи: сохранять нечего.");
inline const QString NothingToExportText = QStringLiteral("В памяти нет записи: экспортировать нечего.");

class FileCommands {
public:
    FileCommands(modMain::GlobalState& g, platform::SettingsStore& store, frmMain& window);

    // The function returns the chosen path, empty on cancel.
    void SetFileDialog(std::function<QString(const FileDialogRequest&)> dialog)
    {
        fileDialog_ = std::move(dialog);
    }
    // Stands in for the whole open of a file (tests of its callers); without it a file is read by
    // its kind and everything shown is brought up to date.
    void SetOpenFileHandler(std::function<bool()> handler) { openFileHandler_ = std::move(handler); }
    // The WAVE export of the switched-on channels into the file at the given path (the WAVE
    // writer unless replaced).
    void SetExportHandler(std::function<bool(const QString&)> handler)
    {
        exportHandler_ = std::move(handler);
    }
    bool HasExport() const { return static_cast<bool>(exportHandler_); }

    // A continuous record held in its own file is now the data in memory (set by the open and by
    // a recording to a file); the Save rewrites only this file's header.
    void SetContinuousRecordFile(const QString& path) { continuousRecord_ = path; }
    // The path of the data in memory, taken after the configuration load.
    void SetLoadedPath(const QString& path) { lastOpenPath_ = path; }

    // "Данные не сохранены, продолжить?" when it applies; false when the user said no.
    bool UnsavedDataQuestion();

    // Opens the file at PathFileData: puts it into the recent files and the usage log, reads it by
    // its kind, finds the marker pulses, prepares the working copy, clears the selection,
    // refreshes menus, toolbars, status bar, overlay mode and layout, saves the configuration and
    // recomputes and redraws; the data in memory then count as saved (they are the file's). False
    // when it was refused (PathFileData then names the file of the data in memory again; the
    // recent entry and the log line stay).
    bool OpenFile();

    void Open();
    void Save();
    void Export();
    void RecentFile(int n);
    void Property();

private:
    bool openByKind();
    bool openPath(const QString& path);
    // What the save dialog of Save and Export is asked, and of which file it must stay clear.
    struct SaveTarget {
        QString title;
        QString filter;
        QString ending;         // of the file type written ("qdl"), given to every chosen name
        int questionTitle = 0;  // message number of the titles of its questions
        QString proposedName;
        QString folder;       // where the dialog starts; InitDirOpen when empty
        QString keep;         // a file this command never writes over, by whatever path it is named
        QString keepMessage;  // why, with %1 for the chosen name
    };
    // The dialog's loop: the chosen path with its type's ending, asked about when a file of that
    // path exists (Cancel shows the dialog again). Empty when the user cancelled, and when the
    // path names the file to keep (after a message saying so; nothing is changed).
    QString askSavePath(const SaveTarget& target);

    modMain::GlobalState& g_;
    platform::SettingsStore& store_;
    frmMain& w_;
    std::function<QString(const FileDialogRequest&)> fileDialog_;
    std::function<bool()> openFileHandler_;
    std::function<bool(const QString&)> exportHandler_;
    QString continuousRecord_;
    QString lastOpenPath_;
};

}  // namespace mainwin
