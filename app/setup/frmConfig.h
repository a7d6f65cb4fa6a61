// "Конфигурации": named configuration sets, each a file in the Configs folder holding the whole
// settings store. A set is saved (replacing one of the same name only after a question, and
// never losing the old one to a failed save), opened (the store takes the set's content, the
// live keys of the running program excepted, and the configuration is read anew), renamed
// (onto an existing name without a question) and deleted.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QListWidget;
class QPushButton;

namespace setup {

// Why a typed name cannot name a set, or an empty text when it can: empty, "." or "..", a
// name with '/', '\', a NUL or a wildcard ('*', '?', '[', ']'), and names that begin with a dot
// (hidden files, which the list would not show).
QString ConfigNameRefusal(const QString& name);

// The sets in the folder: its visible files, by name.
QStringList ConfigSetNames(const QString& folder);

// The keys that belong to the running program rather than to a configuration: the measuring
// flag, the clean-exit marker, the file hand-over, the published parameter values and the last
// data file (the record open now, not one the set's author had open). A set that is opened
// leaves them as they are.
bool IsLiveKey(const QString& fullKey);

}  // namespace setup

class frmConfig : public QDialog {
    Q_OBJECT
public:
    // folder: where the sets are kept (the program's Configs folder when empty).
    explicit frmConfig(modMain::AppContext& ctx, QWidget* parent = nullptr, const QString& folder = QString());

    // Creates the folder when missing, fills the list and enables the buttons.
    void ConfigData();
    void Open();
    void Save();
    void Change();
    void Delete();

    QString folder() const { return folder_; }

    QListWidget* lstConfig = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    QString selectedName() const;
    // The path of a typed name, or an empty text after showing why the name is refused.
    QString acceptedPath(const QString& name);
    void select(const QString& name);
    void followMeasuring();

    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
    QString folder_;
};
