/*
 * Keeps named copies of the program's settings as files in one folder and lets the user load,
 * store, rename and delete them. The list is read from the folder again after each save, rename or
 * delete, so the folder itself is the record of which sets exist. A typed name is checked before
 * it becomes a path; a listed name is turned into a path directly and its file looked for again.
 * Opening a set writes it into the settings store first, then has the host load it and the views
 * refresh, and is barred while a measurement runs.
 */
#include "setup/frmConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

#include "Names.h"
#include "files/SystemErrors.h"
#include "services/DialogControls.h"
#include "model/ProgramHost.h"
#include "model/NextSetup.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "settings/KeyFile.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/InputDialogs.h"
#include "ui/MessageBox.h"

namespace setup {

// Gives an empty text for a usable name, else the message to show. The folder "/" is only a
// placeholder: what counts is whether configFilePath makes a path of the name at all. The leading
// dot is tested apart, because on Unix a set named ".test" would be hidden and ConfigSetNames
// would not list it.
QString ConfigNameRefusal(const QString& name)
{
    if (!platform::configFilePath(QStringLiteral("/"), name).isEmpty() && !name.startsWith(u'.')) return {};
    return QStringLiteral("Недопустимое название конфигурации: \"") + name +
           QStringLiteral("\".\r\nНазвание не может быть пустым, начинаться с точки и содержать символы / \\ * ? [ ].");
}

// Lists every plain file, whatever it holds; whether it really is a set shows only when Open
// restores it. A missing folder gives an empty list.
QStringList ConfigSetNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The test Open hands to restoreKey: the store's own live keys plus the data file path. The
// comparison is exact, on the full "section/key" text.
bool IsLiveKey(const QString& fullKey)
{
    return platform::SettingsStore::isLiveKey(fullKey) || fullKey == u"Config/PathFileData";
}

}  // namespace setup

namespace {

const QString kTitle = QStringLiteral("Конфигурации");

void refuse(const QString& text)
{
    platform::MsgBox(text, platform::MbExclamation | platform::MbOkOnly, kTitle);
}

}  // namespace

frmConfig::frmConfig(modMain::AppContext& ctx, QWidget* parent, const QString& folder)
    : QDialog(parent),
      ctx_(ctx),
      open_(ctx.g, &modMain::WindowOpenFlags::ConfigOpen),
      folder_(folder.isEmpty() ? platform::configsFolder() : folder)
{
    setObjectName(names::frmConfig);
    setWindowTitle(kTitle);
    setWindowFlags(modMain::DialogFrameFlags() | Qt::MSWindowsFixedSizeDialogHint);

    lstConfig = new QListWidget(this);
    lstConfig->setObjectName(QStringLiteral("lstConfig"));
    lstConfig->setMinimumSize(260, 220);
    cmdOpen = services::CommandButton(this, "cmdOpen", QStringLiteral("Открыть"));
    cmdSave = services::CommandButton(this, "cmdSave", QStringLiteral("Сохранить"));
    cmdChange = services::CommandButton(this, "cmdChange", QStringLiteral("Изменить"));
    cmdDelete = services::CommandButton(this, "cmdDelete", QStringLiteral("Удалить"));
    cmdClose = services::CommandButton(this, "cmdClose", QStringLiteral("Закрыть"));
    cmdOpen->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdOpen, cmdSave, cmdChange, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstConfig);
    layout->addLayout(buttons);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { Open(); });
    connect(lstConfig, &QListWidget::itemDoubleClicked, this, [this] { Open(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { Change(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });

    // Needs the list and the buttons to exist, since it fills the one and enables the others.
    ConfigData();
    adjustSize();
    setFixedSize(sizeHint());
    modMain::CentreOnScreen(this);
}

// Creates the folder when it is missing, so the first save has a place to go. Clearing the list
// drops the selection, which is why Save and Change select their set again afterwards.
void frmConfig::ConfigData()
{
    QDir().mkpath(folder_);
    lstConfig->clear();
    lstConfig->addItems(setup::ConfigSetNames(folder_));
    const bool any = lstConfig->count() > 0;
    cmdDelete->setEnabled(any);
    cmdChange->setEnabled(any);
    followMeasuring();
}

// Depends on both the list and the run state, so it is called after each reload and on each change
// of the run state while the window is open.
void frmConfig::followMeasuring()
{
    // A set opened while measuring would change the channels under the running acquisition.
    cmdOpen->setEnabled(lstConfig->count() > 0 && !ctx_.run.measuring());
}

QString frmConfig::selectedName() const
{
    const QList<QListWidgetItem*> items = lstConfig->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text();
}

// A name that is not listed, as after a failed first save, leaves the list as it is.
void frmConfig::select(const QString& name)
{
    const QList<QListWidgetItem*> found = lstConfig->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) lstConfig->setCurrentItem(found.front());
}

// An empty result means the user has already been told why, so callers just return.
QString frmConfig::acceptedPath(const QString& name)
{
    const QString refusal = setup::ConfigNameRefusal(name);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return {};
    }
    return platform::configFilePath(folder_, name);
}

void frmConfig::Open()
{
    // The disabled button is not enough: a double click on the list comes here too.
    if (ctx_.run.measuring()) return;
    const QString name = selectedName();
    if (name.isEmpty()) return;
    const QString path = platform::configFilePath(folder_, name);
    // The file may have been removed since the list was filled.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // The empty key is the same one Save passes, so a set is read back at the level it was
    // written.
    if (!platform::restoreKey(ctx_.store, QString(), path, setup::IsLiveKey)) {
        refuse(QStringLiteral("Файл \"") + name +
               QStringLiteral("\" не является сохранённой конфигурацией.\r\nНастройки программы не изменены."));
        return;
    }
    modMain::ProgramHost& host = ctx_.host;
    // The host loads the restored settings before the toolbars, status bar and views are refreshed
    // from them.
    host.LoadConfigReg();
    host.RefreshToolbarMainMenu();
    host.RefreshToolbarChannels();
    host.RefreshStatusBar();
    host.OpenViewStyle();
    modMain::RefreshAll(ctx_, 1);
    const QString held = modMain::HeldSetupDifferences(ctx_.g);
    if (!held.isEmpty())
        platform::MsgBox(
            QStringLiteral("Открытая запись показывается со своими частотой дискретизации, числом "
                           "отсчётов, каналами и описанием агрегата.\r\nПри следующем измерении "
                           "будут применены: ") +
                held + u'.',
            platform::MbInformation | platform::MbOkOnly, kTitle);
}

void frmConfig::Save()
{
    const auto name = platform::InputBox(QStringLiteral("Введите название сохраняемой конфигурации:"), kTitle,
                                         QString(), this);
    // Cancelling or leaving the name empty ends quietly; other unusable names get a message from
    // acceptedPath.
    if (!name || name->isEmpty()) return;
    const QString path = acceptedPath(*name);
    if (path.isEmpty()) return;
    if (QFileInfo::exists(path) &&
        platform::MsgBox(QStringLiteral("Конфигурация с таким названием уже существует, заменить её?"),
                         platform::MbExclamation | platform::MbOkCancel, kTitle) != platform::MrOk)
        return;
    // The set is written beside the old one and takes its place only when complete.
    QString why;
    if (!platform::saveKey(ctx_.store, QString(), path, &why))
        refuse(QStringLiteral("Не удалось сохранить конфигурацию \"") + *name + QStringLiteral("\": ") + why +
               QStringLiteral("."));
    ConfigData();
    select(*name);
}

void frmConfig::Delete()
{
    QString name = selectedName();
    // Without a selection the first listed set is offered; the question names it before anything
    // is removed.
    if (name.isEmpty() && lstConfig->count() > 0) name = lstConfig->item(0)->text();
    if (name.isEmpty()) return;
    if (platform::MsgBox(QStringLiteral("Удалить конфигурацию: ") + name, platform::MbExclamation | platform::MbOkCancel,
                         kTitle) == platform::MrOk) {
        QFile set(platform::configFilePath(folder_, name));
        // A file that is already gone counts as deleted: no message, and the reload drops it from
        // the list.
        if (!set.fileName().isEmpty() && QFileInfo(set.fileName()).isFile() && !set.remove())
            refuse(QStringLiteral("Не удалось удалить конфигурацию \"") + name + QStringLiteral("\": ") +
                   platform::files::fileErrorText(set) + QStringLiteral("."));
    }
    ConfigData();
}

void frmConfig::Change()
{
    const QString old = selectedName();
    if (old.isEmpty()) return;
    const QString from = platform::configFilePath(folder_, old);
    if (from.isEmpty() || !QFileInfo(from).isFile()) return;
    const auto name = platform::InputBox(QStringLiteral("Введите новое название конфигурации:"), kTitle, old, this);
    // The box starts with the old name, so confirming it unchanged does nothing.
    if (!name || name->isEmpty() || *name == old) return;
    const QString to = acceptedPath(*name);
    if (to.isEmpty()) return;
    // One step that replaces a set of the new name: the old set is never gone before the new
    // name holds it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        refuse(QStringLiteral("Не удалось переименовать конфигурацию \"") + old + QStringLiteral("\": ") +
               platform::files::systemErrorText(errno) + QStringLiteral("."));
    ConfigData();
    select(*name);
}
