/*
 * Lists the files of one folder that match a pattern and hands a double-clicked one to the program
 * host. The constructor picks the pattern, fills the list from InitDirOpen, sets a default size
 * and centre, and lets a usable stored place override them. InitialDir sets folder_ and the names
 * together, and openItem joins the two into PathFileData. The destructor writes the place under
 * the keys that applyStoredPlace reads.
 */
#include "model/frmViewFiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"

namespace modMain {

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kLeft = QStringLiteral("ViewFilesL");
const QString kTop = QStringLiteral("ViewFilesT");
const QString kWidth = QStringLiteral("ViewFilesW");
const QString kHeight = QStringLiteral("ViewFilesH");

}  // namespace

// The comparisons with the screen are strict, so a place that just touches the right or bottom
// edge is refused. On a screen 19200 twips wide, left 100 with width 3500 passes, while left 16000
// ends at 19500 and fails.
bool ViewFilesPlaceFits(const TwipsPlace& p, double screenWidth, double screenHeight)
{
    return p.width > 870 && p.height > 405 && p.left >= 0 && p.top >= 0 && p.left + p.width < screenWidth &&
           p.top + p.height < screenHeight;
}

QString ViewFilesPattern(const QString& initDirOpen)
{
    // Trimming comes first so that trailing blanks do not count among the three characters: "A.DDI
    // " gives "ddi". An empty or short name falls through to the qdl pattern.
    const QString ending = initDirOpen.trimmed().right(3).toLower();
    if (ending == QLatin1String("ddi")) return QStringLiteral("*.ddi");
    if (ending == QLatin1String("mmk")) return QStringLiteral("*.mmk");
    return QStringLiteral("*.qdl");
}

frmViewFiles::frmViewFiles(AppContext& ctx, QWidget* parent)
    : QWidget(parent, DialogFrameFlags()),
      g_(ctx.g),
      store_(ctx.store),
      host_(ctx.host),
      run_(ctx.run),
      events_(ctx.events),
      open_(ctx.g, &WindowOpenFlags::ViewFilesOpen)
{
    setObjectName(QStringLiteral("frmViewFiles"));
    setWindowTitle(QStringLiteral("Файлы"));
    filList = new QListWidget(this);
    filList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filList);
    connect(filList, &QListWidget::itemDoubleClicked, this, &frmViewFiles::openItem);

    pattern_ = ViewFilesPattern(g_.InitDirOpen);
    InitialDir();

    const double dpi = logicalDpi(this);
    resize(twipsToPixels(3500, dpi), twipsToPixels(4500, dpi));
    CentreOnScreen(this);
    applyStoredPlace();
}

frmViewFiles::~frmViewFiles()
{
    // The widget is still whole here, so its geometry can be read; the settings store is held by
    // reference and has to outlive the window.
    const TwipsPlace p = placeTwips();
    store_.writeSingle(kConfig, kLeft, static_cast<float>(p.left));
    store_.writeSingle(kConfig, kTop, static_cast<float>(p.top));
    store_.writeSingle(kConfig, kWidth, static_cast<float>(p.width));
    store_.writeSingle(kConfig, kHeight, static_cast<float>(p.height));
}

TwipsPlace frmViewFiles::placeTwips() const
{
    const double dpi = logicalDpi(this);
    // x() and y() include the window frame while width() and height() do not; move() and resize()
    // take the same measures, so a restored window does not drift by the frame's thickness.
    return {static_cast<double>(pixelsToTwips(x(), dpi)), static_cast<double>(pixelsToTwips(y(), dpi)),
            static_cast<double>(pixelsToTwips(width(), dpi)), static_cast<double>(pixelsToTwips(height(), dpi))};
}

void frmViewFiles::applyStoredPlace()
{
    TwipsPlace p;
    // A missing value reads as -1, which ViewFilesPlaceFits refuses, so one missing key is enough
    // to keep the default size and centre.
    p.left = store_.readSingle(kConfig, kLeft, -1);
    p.top = store_.readSingle(kConfig, kTop, -1);
    p.width = store_.readSingle(kConfig, kWidth, -1);
    p.height = store_.readSingle(kConfig, kHeight, -1);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const double dpi = logicalDpi(this);
    const QSize s = screen->geometry().size();
    if (!ViewFilesPlaceFits(p, pixelsToTwips(s.width(), dpi), pixelsToTwips(s.height(), dpi))) return;
    move(twipsToPixels(p.left, dpi), twipsToPixels(p.top, dpi));
    resize(twipsToPixels(p.width, dpi), twipsToPixels(p.height, dpi));
}

void frmViewFiles::InitialDir()
{
    const QFileInfo file(g_.InitDirOpen);
    if (g_.InitDirOpen.isEmpty() || !file.isFile()) return;
    const QDir dir = file.absoluteDir();
    if (!dir.isReadable()) return;
    // Name filters ignore case unless QDir is told otherwise, so "*.qdl" lists "A.QDL" too.
    const QStringList names =
        dir.entryList({pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    folder_ = dir.absolutePath();
    filList->clear();
    filList->addItems(names);
}

void frmViewFiles::InitialDirIfOpen(GlobalState& g, QWidget* owner)
{
    if (!g.ViewFilesOpen) return;
    QList<frmViewFiles*> lists;
    if (owner)
        lists = owner->findChildren<frmViewFiles*>(Qt::FindDirectChildrenOnly);
    else
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<frmViewFiles*>(w)) lists << list;
    for (frmViewFiles* list : lists) list->InitialDir();
}

void frmViewFiles::openItem(QListWidgetItem* item)
{
    if (!item || folder_.isEmpty()) return;
    // No file replaces the samples of a running measurement (the open command is locked then too).
    if (run_.measuring()) return;
    // PathFileData changes only after this check, so a refusal leaves the current path as it was.
    // OpenFile takes no argument, hence the path is set before the call.
    if (!UnsavedDataQuestion(g_, events_)) return;
    g_.PathFileData = folder_.endsWith(QLatin1Char('/')) ? folder_ + item->text()
                                                          : folder_ + QLatin1Char('/') + item->text();
    host_.OpenFile();
}

}  // namespace modMain
