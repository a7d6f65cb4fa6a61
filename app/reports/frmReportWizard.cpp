#include "reports/frmReportWizard.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include "files/modFile.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"

namespace reports {

namespace {

const QString kWizardTitle = QStringLiteral("Мастер протокола");
constexpr int kStepTop[4] = {120, 1265, 2410, 3555};

// A step picture: the step's number in a circle, filled when it is the current step.
QPixmap stepPicture(int number, bool current, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = current ? QColor(0, 84, 166) : QColor(170, 170, 170);
    p.setPen(QPen(ring, std::max(2, side / 16)));
    p.setBrush(current ? ring : QColor(240, 240, 240));
    const int m = std::max(2, side / 10);
    p.drawEllipse(QRect(m, m, side - 2 * m, side - 2 * m));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(side / 2);
    p.setFont(font);
    p.setPen(current ? Qt::white : QColor(150, 150, 150));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number));
    return pixmap;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    modMain::PlaceTwips(b, left, 4560, 1095, 375);
    return b;
}

QToolButton* pictureButton(QWidget* parent, const char* name, const QString& tip, QStyle::StandardPixmap picture,
                           int top)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(picture));
    modMain::PlaceTwips(b, 7560, top, 375, 375);
    return b;
}

}  // namespace

// ---- The common frame -----------------------------------------------------------------------

frmReportStep::frmReportStep(WizardState& w, int step, const QString& name, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), w_(w)
{
    setObjectName(name);
    setWindowTitle(kWizardTitle);
    const double dpi = modMain::logicalDpi(this);
    setFixedSize(modMain::twipsToPixels(8055, dpi), modMain::twipsToPixels(5055, dpi));

    if (step >= 1 && step <= 4) {
        for (int i = 0; i < 4; ++i) {
            auto* picture = new QLabel(this);
            picture->setObjectName(QStringLiteral("imgStep%1").arg(i + 1));
            modMain::PlaceTwips(picture, 120, kStepTop[i], 720, 720);
            picture->setPixmap(stepPicture(i + 1, i + 1 == step, std::min(picture->width(), picture->height())));
            imgStep[static_cast<std::size_t>(i)] = picture;
        }
        lblInfo = new QLabel(this);
        lblInfo->setObjectName(QStringLiteral("lblInfo"));
        lblInfo->setFrameShape(QFrame::Box);
        lblInfo->setWordWrap(true);
        lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        modMain::PlaceTwips(lblInfo, 960, kStepTop[step - 1], 3015, 735);
    }
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    modMain::PlaceTwips(Line1, 0, 4320, 8055, 30);

    const bool last = step == 5;
    cmdPrevious = button(this, "cmdPrevious", QStringLiteral("< Назад"), last ? 4440 : 4560);
    cmdNext = button(this, last ? "cmdOK" : "cmdNext", last ? QStringLiteral("OK") : QStringLiteral("Далее >"), 5640);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Отмена"), 6840);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { leave(true); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { next(); });
    // "Отмена", Esc and the window's close leave both flags clear.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    modMain::CentreOnScreen(this);
}

void frmReportStep::fitToTexts()
{
    const int margin = width() - cmdCancel->geometry().right();
    const int designed = width();
    modMain::FitToContents(this);
    // A window the texts and lists made wider: the line still runs across it and the buttons
    // keep their margin to its right edge.
    if (width() > designed) {
        Line1->resize(Line1->width() + width() - designed, Line1->height());
        const int shift = width() - margin - cmdCancel->geometry().right();
        if (shift > 0)
            for (QPushButton* b : {cmdPrevious, cmdNext, cmdCancel}) b->move(b->x() + shift, b->y());
    }
    modMain::CentreOnScreen(this);
}

void frmReportStep::leave(bool back)
{
    w_.ReportNext = true;
    w_.ReportBack = back;
    accept();
}

// ---- Step 1 ---------------------------------------------------------------------------------

frmReport01Files::frmReport01Files(WizardState& w, QWidget* parent)
    : frmReportStep(w, 1, QStringLiteral("frmReport01Files"), parent)
{
    setWindowTitle(QStringLiteral("Мастер протокола (Шаг 1)"));
    lblInfo->setText(
        QStringLiteral("Выберите папку содержащую файлы данных, предназначенных для формирования отчета."));
    cmdPrevious->hide();

    drvReport = new QComboBox(this);
    drvReport->setObjectName(QStringLiteral("drvReport"));
    modMain::PlaceTwips(drvReport, 4080, 120, 3855, 315);
    dirListReport = new QTreeView(this);
    dirListReport->setObjectName(QStringLiteral("dirListReport"));
    modMain::PlaceTwips(dirListReport, 4080, 480, 3855, 1890);
    filListReport = new QListWidget(this);
    filListReport->setObjectName(QStringLiteral("filListReport"));
    modMain::PlaceTwips(filListReport, 4080, 2400, 3855, 1455);
    cmbTypeFiles = new QComboBox(this);
    cmbTypeFiles->setObjectName(QStringLiteral("cmbTypeFiles"));
    modMain::PlaceTwips(cmbTypeFiles, 4080, 3960, 3855, 315);
    cmbTypeFiles->addItems({QStringLiteral("Файлы Quandrell (*.qdl)"), QStringLiteral("Все файлы (*.*)")});

    // The folders of the volumes, as the drive and folder lists of the desktop show them. The
    // folders are read as they are opened and not watched: a watched folder is read again at
    // every change, and a folder that takes new files all the time (a measurement writing its
    // records) would keep the window reading it for as long as it is open. A folder is read
    // again when it is chosen and when the user comes back to the window (readAgain), so that
    // folders made meanwhile show.
    folders_ = new QFileSystemModel(this);
    folders_->setOption(QFileSystemModel::DontWatchForChanges);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());
    dirListReport->setModel(folders_);
    dirListReport->setHeaderHidden(true);
    for (int column = 1; column < folders_->columnCount(); ++column) dirListReport->hideColumn(column);

    // The folder chosen before, when the user came back from step 2; else the working folder.
    const QString start = !w_.ReportPath.isEmpty() && QFileInfo(w_.ReportPath).isDir()
                              ? QDir::cleanPath(w_.ReportPath)
                              : QDir::currentPath();
    QString startVolume = QDir::rootPath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        drvReport->addItem(root);
        if (start.startsWith(root) && root.size() > startVolume.size()) startVolume = root;
    }
    if (drvReport->findText(QDir::rootPath()) < 0) drvReport->insertItem(0, QDir::rootPath());
    drvReport->setCurrentIndex(drvReport->findText(startVolume));

    connect(drvReport, &QComboBox::currentTextChanged, this, [this](const QString& root) {
        dirListReport->setRootIndex(folders_->index(root));
        setFolder(root);
    });
    // The folder highlighted in the tree is the one chosen, however it got there: a click, the
    // arrow keys, Home, End or a letter typed.
    connect(dirListReport->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || QDir::cleanPath(folders_->filePath(current)) == folder_) return;
                revealing_ = false;  // the tree stays where the user moves in it
                choose(folders_->filePath(current));
            });
    connect(cmbTypeFiles, &QComboBox::currentIndexChanged, this, [this] { fillFiles(); });
    dirListReport->setRootIndex(folders_->index(startVolume));
    // The folders are read in the background: each level read brings a folder set from outside
    // the tree nearer, and the list keeps it in view.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QString prefix = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
        if (revealing_ && (folder_ == loaded || folder_.startsWith(prefix)))
            dirListReport->scrollTo(folders_->index(folder_), QAbstractItemView::PositionAtCenter);
    });
    setFolder(start);
    fitToTexts();
}

bool frmReport01Files::event(QEvent* e)
{
    // Back in the window (from a file manager, say): the chosen folder and the one it lies in are
    // read again, and so are the files.
    if (e->type() == QEvent::WindowActivate && folders_) {
        readAgain(QFileInfo(folder_).path());
        readAgain(folder_);
        fillFiles();
    }
    return frmReportStep::event(e);
}

void frmReport01Files::setFolder(const QString& path)
{
    choose(path);
    revealing_ = true;
    const QModelIndex index = folders_->index(folder_);
    dirListReport->setCurrentIndex(index);
    dirListReport->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void frmReport01Files::choose(const QString& path)
{
    folder_ = QDir::cleanPath(path);
    readAgain(folder_);
    fillFiles();
}

void frmReport01Files::readAgain(const QString& path)
{
    // A folder not read yet is read when the list first shows its contents.
    const QString top = QDir::rootPath();
    const QModelIndex index = folders_->index(path);
    if (!index.isValid() || path == top || folders_->canFetchMore(index)) return;
    // The model reads a folder once; the folder its root path leaves counts as not read, and is
    // read at the next fetch. The root path rests on the top folder, which is read in no time.
    folders_->setRootPath(path);
    folders_->setRootPath(top);
    folders_->fetchMore(index);
}

void frmReport01Files::fillFiles()
{
    // Names are matched in any letter case ("A.QDL" is a data file too).
    const QString pattern = cmbTypeFiles->currentIndex() == 1 ? QStringLiteral("*") : QStringLiteral("*.qdl");
    filListReport->clear();
    filListReport->addItems(QDir(folder_).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void frmReport01Files::next()
{
    QStringList names;
    for (int i = 0; i < filListReport->count(); ++i) names << filListReport->item(i)->text();
    if (AcceptFolderFiles(w_, folder_, names)) leave(false);
}

// ---- Steps 2 to 4 ---------------------------------------------------------------------------

frmReportListStep::frmReportListStep(WizardState& w, int step, const QString& name, QWidget* parent)
    : frmReportStep(w, step, name, parent)
{
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    modMain::PlaceTwips(lstList, 4080, 120, 3375, 4155);
    cmdUp = pictureButton(this, "cmdUp", QStringLiteral("Переместить вверх"), QStyle::SP_ArrowUp, 120);
    cmdDown = pictureButton(this, "cmdDown", QStringLiteral("Перместить вниз"), QStyle::SP_ArrowDown, 600);
    cmdRemove = pictureButton(this, "cmdRemove", QStringLiteral("Исключить из списка"),
                              QStyle::SP_DialogDiscardButton, 1080);

    connect(lstList, &QListWidget::currentRowChanged, this, [this](int row) {
        list_.select(row);
        cmdUp->setEnabled(list_.canUp());
        cmdDown->setEnabled(list_.canDown());
    });
    auto act = [this](void (OrderedList::*op)()) {
        (list_.*op)();
        showList();
        changed();
    };
    connect(cmdUp, &QToolButton::clicked, this, [act] { act(&OrderedList::up); });
    connect(cmdDown, &QToolButton::clicked, this, [act] { act(&OrderedList::down); });
    connect(cmdRemove, &QToolButton::clicked, this, [act] { act(&OrderedList::remove); });
}

void frmReportListStep::setList(const OrderedList& list)
{
    list_ = list;
    showList();
}

void frmReportListStep::showList()
{
    const int selected = list_.selected();
    const QSignalBlocker quiet(lstList);
    lstList->clear();
    lstList->addItems(list_.items());
    lstList->setCurrentRow(selected);
    cmdUp->setEnabled(list_.canUp());
    cmdDown->setEnabled(list_.canDown());
    cmdRemove->setEnabled(list_.canRemove());
    cmdNext->setEnabled(list_.canLeave());
}

frmReport02SelectFiles::frmReport02SelectFiles(modMain::GlobalState& g, WizardState& w, QWidget* parent)
    : frmReportListStep(w, 2, QStringLiteral("frmReport02SelectFiles"), parent), g_(g)
{
    setWindowTitle(QStringLiteral("Мастер протокола (Шаг 2)"));
    lblInfo->setText(QStringLiteral("Выберите и отсортируйте необходимые файлы для формирования отчета."));
    setList(OrderedList(FileList(w_)));
    fitToTexts();
}

void frmReport02SelectFiles::changed()
{
    SetFileList(w_, list_.items());
}

void frmReport02SelectFiles::next()
{
    if (w_.ReportFilesN < 1) return;
    // The first file's channels are offered in the next steps: it is read into memory. A file
    // the reader refuses (its message says why) keeps the user here.
    const QString before = g_.PathFileData;
    g_.PathFileData = QDir::cleanPath(w_.ReportPath) + QLatin1Char('/') + w_.ReportFiles[0];
    if (!modFile::OpenDataFile(g_)) {
        g_.PathFileData = before;
        return;
    }
    w_.DataReplaced = true;
    SetChannelList(w_, SwitchedOnCaptions(g_));
    leave(false);
}

frmReport03SelectChannels::frmReport03SelectChannels(WizardState& w, QWidget* parent)
    : frmReportListStep(w, 3, QStringLiteral("frmReport03SelectChannels"), parent)
{
    setWindowTitle(QStringLiteral("Мастер протокола (Шаг 3)"));
    lblInfo->setText(QStringLiteral("Выберите и отсортируйте необходимые каналы для формирования отчета."));
    setList(OrderedList(ChannelList(w_)));
    fitToTexts();
}

void frmReport03SelectChannels::changed()
{
    SetChannelList(w_, list_.items());
}

void frmReport03SelectChannels::next()
{
    leave(false);
}

frmReport04SelectParameters::frmReport04SelectParameters(const modMain::GlobalState& g, WizardState& w,
                                                         QWidget* parent)
    : frmReportListStep(w, 4, QStringLiteral("frmReport04SelectParameters"), parent)
{
    const int32_t index = w_.ReportChannelIndex;
    const QString caption =
        index >= 1 && index <= ReportChannelsMax ? w_.ReportChannels[static_cast<std::size_t>(index - 1)] : QString();
    setWindowTitle(QStringLiteral("Мастер протокола (Шаг 4/%1-%2)").arg(index).arg(w_.ReportChannelsN));
    lblInfo->setText(QStringLiteral("Выберите и отсортируйте необходимые параметры: ") + caption);
    // Every visit starts from the full list of the channel's type in the configuration in memory.
    const int32_t n = CaptionChannel(caption);
    const int32_t type = modMain::IsChannelNumber(n) ? g.ChannelType[modMain::ChannelSlot(n)] : -1;
    setList(OrderedList(OfferedParameters(type), true));
    fitToTexts();
}

void frmReport04SelectParameters::next()
{
    SetChannelParameters(w_, w_.ReportChannelIndex - 1, list_.items());
    leave(false);
}

// ---- Step 5 ---------------------------------------------------------------------------------

frmReport05OK::frmReport05OK(WizardState& w, QWidget* parent)
    : frmReportStep(w, 5, QStringLiteral("frmReport05OK"), parent)
{
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    txtInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette menuColour = txtInfo->palette();
    menuColour.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtInfo->setPalette(menuColour);
    modMain::PlaceTwips(txtInfo, 120, 120, 7815, 4215);
    txtInfo->setPlainText(SummaryText(w_));
    // Enter presses "OK".
    cmdNext->setAutoDefault(true);
    cmdNext->setDefault(true);
    fitToTexts();
}

void frmReport05OK::next()
{
    leave(false);
}

// ---- Showing a step -------------------------------------------------------------------------

void ShowWizardStep(WizardStep step, modMain::GlobalState& g, WizardState& w, QWidget* owner)
{
    std::unique_ptr<frmReportStep> dialog;
    switch (step) {
        case WizardStep::Files: dialog = std::make_unique<frmReport01Files>(w, owner); break;
        case WizardStep::SelectFiles: dialog = std::make_unique<frmReport02SelectFiles>(g, w, owner); break;
        case WizardStep::SelectChannels: dialog = std::make_unique<frmReport03SelectChannels>(w, owner); break;
        case WizardStep::SelectParameters: dialog = std::make_unique<frmReport04SelectParameters>(g, w, owner); break;
        case WizardStep::Summary: dialog = std::make_unique<frmReport05OK>(w, owner); break;
    }
    dialog->exec();
}

}  // namespace reports
