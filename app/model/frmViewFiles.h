// The file list: the data files of one folder, the folder of the file opened last. A double
// click opens the file. The window keeps its place in the settings (in twips) when it closes and
// takes it again at the next opening when that place lies whole on the screen.
#pragma once

#include <QString>
#include <QWidget>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QListWidget;
class QListWidgetItem;

namespace platform {
class SettingsStore;
}

namespace modMain {

// A window's place in twips, as the settings keep it.
struct TwipsPlace {
    double left = -1, top = -1, width = -1, height = -1;
};

// Whether a stored place is taken: big enough (wider than 870 and higher than 405 twips) and
// whole on a screen of the given size in twips. The default -1 fails, so the window opens centred.
bool ViewFilesPlaceFits(const TwipsPlace& place, double screenWidth, double screenHeight);

// The list's file pattern by the last three characters of InitDirOpen (trimmed, lower-cased):
// "*.ddi", "*.mmk", else "*.qdl".
QString ViewFilesPattern(const QString& initDirOpen);

class frmViewFiles : public QWidget {
    Q_OBJECT
public:
    frmViewFiles(AppContext& ctx, QWidget* parent = nullptr);
    // Stores the place (also when the program ends with the list open) and clears ViewFilesOpen.
    ~frmViewFiles() override;

    // Points the list at the folder of the file InitDirOpen names; anything else (no such file,
    // an unreadable folder) leaves the list as it is.
    void InitialDir();
    // The same for the open file list among the owner's windows, when ViewFilesOpen is set.
    static void InitialDirIfOpen(GlobalState& g, QWidget* owner);

    QString folder() const { return folder_; }
    QString pattern() const { return pattern_; }
    // The place stored, or to be stored, in twips.
    TwipsPlace placeTwips() const;

    QListWidget* filList = nullptr;

private:
    void openItem(QListWidgetItem* item);
    void applyStoredPlace();

    GlobalState& g_;
    platform::SettingsStore& store_;
    ProgramHost& host_;
    RunState& run_;
    const StateEvents& events_;
    OpenWindowScope open_;
    QString folder_;
    QString pattern_;
};

}  // namespace modMain
