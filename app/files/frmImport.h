// The import dialog "Импорт": copies one channel of another own data file into a channel slot of
// the record in memory. Modeless and owned by the main window; it opens the choice of a source as
// soon as it is shown, and stays until it is closed. The rules are files::ChannelImport's.
#pragma once

#include <QDialog>
#include <functional>

#include "files/ChannelImport.h"
#include "model/AppContext.h"

class QListWidget;
class QPushButton;

namespace files {

class frmImport : public QDialog {
    Q_OBJECT
public:
    // chooseFile: the open-file dialog (the program's QFileDialog when empty); it returns the
    // chosen path, empty when cancelled.
    frmImport(modMain::AppContext& c, QWidget* owner, std::function<QString()> chooseFile = {});
    ~frmImport() override;

    // cmdOpen: asks for a source and accepts or refuses it as a whole.
    void OpenSource();
    // cmdOK: imports the selected source channel into the selected destination channel.
    void ImportChannel();
    // Fills both lists: the accepted source's switched-on channels and the open record's slots.
    void ListBuild();

    QListWidget* lstSource = nullptr;
    QListWidget* lstDestination = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    QString chooseSource();
    void refuse();
    void report(const ChannelImport::Refusal& r);
    bool ask(const QString& question);

    modMain::AppContext& c_;
    std::function<QString()> chooseFile_;
    ChannelImport import_;
};

}  // namespace files
