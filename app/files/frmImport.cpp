/*
 * Builds the import window and runs its two actions, while the checks and the copying itself are
 * left to import_. OpenSource takes a file through reading, comparison with the open record and
 * acceptance, and only then enables the source list and the import button. ImportChannel acts on
 * the current rows of both lists and refills them after a successful import. Both actions stop at
 * the first refusal, which report shows. The lists carry channel numbers as item data, so
 * ListBuild has to run whenever the source or the record changes.
 */
#include "files/frmImport.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "Names.h"
#include "model/LongTexts.h"
#include "model/frmViewFiles.h"
#include "model/ProgramHost.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace files {

namespace {

const QString Title = QStringLiteral("Импорт");

}  // namespace

frmImport::frmImport(modMain::AppContext& c, QWidget* owner, std::function<QString()> chooseFile)
    : QDialog(owner), c_(c), chooseFile_(std::move(chooseFile))
{
    setObjectName(names::frmImport);
    setWindowTitle(Title);
    setModal(false);
    // Closing destroys the object, so it has to be created with new, and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    lstSource = new QListWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstDestination = new QListWidget(this);
    lstDestination->setObjectName(QStringLiteral("lstDestination"));
    cmdOpen = new QPushButton(QStringLiteral("Открыть"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOK = new QPushButton(QStringLiteral("Импорт"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // QDialog makes its push buttons auto-default, and Enter pressed in a list would then click
    // one of them.
    cmdOpen->setAutoDefault(false);
    cmdOK->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Источник"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Приёмник"), this), 0, 1);
    grid->addWidget(lstSource, 1, 0);
    grid->addWidget(lstDestination, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(cmdOpen, &QPushButton::clicked, this, &frmImport::OpenSource);
    connect(cmdOK, &QPushButton::clicked, this, &frmImport::ImportChannel);
    // "Закрыть" is also the Cancel key (Esc closes a dialog).
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // The load: the lists without a source, then at once the choice of a source.
    ListBuild();
    // Leaves lstDestination alone, so the slots just listed stay visible while there is no source.
    refuse();
    // Runs from the event loop once the constructor has returned; if the dialog is destroyed
    // first, the call is dropped.
    QTimer::singleShot(0, this, &frmImport::OpenSource);
}

frmImport::~frmImport() = default;

// A refusal without text shows no message, but the callers still stop on it.
void frmImport::report(const ChannelImport::Refusal& r)
{
    if (!r.text.isEmpty()) platform::MsgBox(r.text, platform::MbOkOnly | r.icon, Title);
}

// Any answer other than Yes counts as a no.
bool frmImport::ask(const QString& question)
{
    return platform::MsgBox(question, platform::MbExclamation | platform::MbYesNo, Title) == platform::MrYes;
}

// Back to the state without a source: import_ is emptied together with the list, so ImportChannel
// finds nothing to copy even when called directly.
void frmImport::refuse()
{
    import_.Clear();
    lstSource->clear();
    lstSource->setToolTip(QString());
    cmdOK->setEnabled(false);
    lstSource->setEnabled(false);
}

QString frmImport::chooseSource()
{
    if (chooseFile_) return chooseFile_();
    modMain::GlobalState& g = c_.g;
    return platform::openFileName(
        this, Title, g.InitDirOpen,
        QStringLiteral("Все поддерживаемые типы (*.ddi *.mmk *.qdl);;Quandrell (*.qdl);;ВИРС-12 (*.mmk);;"
                       "ГРЕТ-6 (*.ddi);;Все файлы (*.*)"));
}

void frmImport::OpenSource()
{
    modMain::GlobalState& g = c_.g;
    // Declining here keeps a source accepted earlier; each later exit, a cancelled file choice
    // included, drops it through refuse.
    if (modMain::UnsavedData(g, c_.events) &&
        !ask(QStringLiteral("Данные не сохранены, продолжить?")))
        return;
    if (const auto refusal = ChannelImport::CheckDestination(g)) {
        report(*refusal);
        refuse();
        return;
    }
    modMain::ControlInitDir(g);
    const QString path = chooseSource();
    if (path.isEmpty()) {
        refuse();
        return;
    }
    if (const auto refusal = import_.ReadSource(path)) {
        report(*refusal);
        refuse();
        return;
    }
    // An empty list of differences goes on to Accept without a question.
    const QStringList differences = import_.Differences(g);
    if (!differences.isEmpty() && !ask(ChannelImport::DifferencesQuestion(differences))) {
        refuse();
        return;
    }
    if (const auto refusal = import_.Accept(g)) {
        report(*refusal);
        refuse();
        return;
    }
    // Remembered only after acceptance, so a refused file does not change where the next choice
    // starts. The value is the file's whole path, not its folder alone.
    g.InitDirOpen = path;
    c_.store.writeText(settingskeys::Config, QStringLiteral("InitDirOpen"), path);
    modMain::frmViewFiles::InitialDirIfOpen(g, c_.host.ownerWindow());
    cmdOK->setEnabled(true);
    lstSource->setEnabled(true);
    ListBuild();
    lstSource->setToolTip(path);
}

void frmImport::ListBuild()
{
    const modMain::GlobalState& g = c_.g;
    lstSource->clear();
    lstDestination->clear();
    const QStringList sources = import_.SourceEntries(g);
    const std::vector<int32_t> channels = import_.SourceChannels();
    for (int i = 0; i < sources.size(); ++i) {
        auto* item = new QListWidgetItem(sources[i], lstSource);
        // Row i pairs with channels[i], so both sequences must run in the same order. The row
        // alone does not give the channel: with source channels 2 and 5, row 1 carries 5.
        item->setData(Qt::UserRole, channels[static_cast<std::size_t>(i)]);
    }
    const QStringList destinations = ChannelImport::DestinationEntries(g);
    for (int i = 0; i < destinations.size(); ++i) {
        auto* item = new QListWidgetItem(destinations[i], lstDestination);
        // Slots count from 1: row 0 carries 1.
        item->setData(Qt::UserRole, i + 1);
    }
    // Clearing the lists lost the current rows; without new ones ImportChannel would return at its
    // first check. After an import the selection is therefore back at the top of both lists.
    if (lstSource->count() > 0) lstSource->setCurrentRow(0);
    if (lstDestination->count() > 0) lstDestination->setCurrentRow(0);
    // Both lists side by side show their channels' places and directions whole.
    modMain::WidenToEntries(lstSource, 0.4);
    modMain::WidenToEntries(lstDestination, 0.4);
}

void frmImport::ImportChannel()
{
    const QListWidgetItem* source = lstSource->currentItem();
    const QListWidgetItem* destination = lstDestination->currentItem();
    if (!import_.HasSource() || !source || !destination) return;
    // Plain numbers are taken from the items, because ListBuild deletes the items themselves.
    const int32_t s = source->data(Qt::UserRole).toInt();
    const int32_t d = destination->data(Qt::UserRole).toInt();
    if (ChannelImport::AsksBeforeImport(c_.g, d) && !ask(ChannelImport::ImportQuestion(d))) return;
    if (const auto refusal = import_.Import(c_, s, d)) {
        // The source stays accepted and the selection stands, so another pair of channels can be
        // tried at once.
        report(*refusal);
        return;
    }
    ListBuild();
}

}  // namespace files
