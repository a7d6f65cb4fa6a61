/*
 * Keeps a single floating window that reports how long the data file has grown, how that compares
 * with the free disk space and how long the recording has lasted. Load() creates the window, draws
 * the empty bar, shows it and starts the timer; a Tick() asks the source's functions for fresh
 * values, lets ComputeFileRecordStatus() turn them into texts and a bar length, and paints them.
 * Once the measurement is no longer reported as running, Tick() closes the window, closeEvent()
 * stores its place and Qt deletes it.
 */
#include "model/frmStatusFileRecord.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Text.h"

namespace modMain {

namespace {

// Keys of the window's place (twips) in section Config.
const QString KeyX = QStringLiteral("ViewStatusFileRecordX");
const QString KeyY = QStringLiteral("ViewStatusFileRecordY");

// Width and height of the window in twips.
constexpr int WidthTwips = 6090, HeightTwips = 1815;

// One colour per pixel row, from top to bottom. The drawing loops run over exactly six rows, so
// the three tables must keep the same length.
const QRgb EmptyGreys[6] = {qRgb(43, 43, 43), qRgb(48, 48, 48), qRgb(53, 53, 53),
                            qRgb(58, 58, 58), qRgb(63, 63, 63), qRgb(68, 68, 68)};
const QRgb RedBar[6] = {qRgb(255, 153, 153), qRgb(255, 102, 102), qRgb(204, 102, 102),
                        qRgb(204, 51, 51),   qRgb(153, 51, 51),   qRgb(102, 51, 51)};
const QRgb BlueBar[6] = {qRgb(135, 202, 254), qRgb(125, 184, 231), qRgb(114, 167, 208),
                         qRgb(104, 149, 184), qRgb(94, 132, 162),  qRgb(83, 115, 138)};

// Whole seconds of a date value, as a local moment; nothing for an impossible value.
std::optional<QDateTime> wholeSeconds(double ole)
{
    // Cutting the fraction off both moments makes their difference a count of clock seconds: from
    // 10:00:00.9 to 10:00:02.1 it is 2, though only 1.2 s have passed.
    auto moment = vb::fromOleDate(ole);
    if (!moment) return std::nullopt;
    moment->setTime(QTime(moment->time().hour(), moment->time().minute(), moment->time().second()));
    return moment;
}

}  // namespace

// Becomes null by itself when the window is destroyed, which is how Load() knows that it has to
// build a new one.
QPointer<frmStatusFileRecord> frmStatusFileRecord::instance_;

FileRecordStatus ComputeFileRecordStatus(double fileLength, std::optional<double> diskFree, int progressWidth,
                                         double recordStart, double now)
{
    FileRecordStatus s;
    // A negative, infinite or NaN length counts as an empty file, so it reaches neither the texts
    // nor the cast to int.
    if (!std::isfinite(fileLength) || fileLength < 0) fileLength = 0;
    s.info = QStringLiteral("Длина файла данных: ") + OutSizeText(fileLength) + QStringLiteral(" (") +
             vb::formatTrimmed(fileLength, QStringLiteral("### ### ### ###")) + QStringLiteral(" байт)");

    const QString place = QStringLiteral("Занимаемое место на диске: ");
    // The negated comparison catches NaN as well as zero and negative values.
    if (!diskFree || !(*diskFree > 0)) {
        // Nothing to compare with: the share is unknown, and the bar warns at full length.
        s.freeSpace = place + QStringLiteral("?%");
        s.barLength = std::max(progressWidth, 0);
        s.red = true;
    } else {
        // With 50 MB written, 200 MB free and a bar 360 pixels wide, p is 25 and the bar 90 pixels
        // of blue; at 180 MB p reaches 90 and the bar is 324 pixels of red.
        const double p = fileLength * 100 / *diskFree;
        s.freeSpace = place + vb::format(p, QStringLiteral("Standard")) + QStringLiteral("%");
        // Limited while still a double: a file larger than the free space shows more than 100 % in
        // the text, but its bar stops at the full width.
        const double length = std::min(static_cast<double>(progressWidth) * fileLength / *diskFree,
                                       static_cast<double>(progressWidth));
        s.barLength = std::max(0, static_cast<int>(vb::roundHalfEven(length)));
        s.red = p >= 90;
    }

    long long seconds = 0;
    const auto start = wholeSeconds(recordStart), present = wholeSeconds(now);
    // A clock set back behind the record start gives 0, and so does a start or present moment that
    // is no date.
    if (start && present) seconds = std::max<long long>(0, start->secsTo(*present));
    s.duration = QStringLiteral("Продолжительность: ") + OutTimeText(static_cast<double>(seconds));
    return s;
}

std::optional<double> DiskFreeBytes(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    QFileInfo info(path);
    // A folder stands for itself, anything else for the folder that holds it, so the data file
    // need not exist yet.
    QDir dir = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    while (!dir.exists() && !dir.isRoot())
        if (!dir.cdUp()) break;
    const QStorageInfo storage(dir.absolutePath());
    // Tested first, because bytesAvailable() answers -1 for an invalid volume.
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;
    return static_cast<double>(storage.bytesAvailable());
}

frmStatusFileRecord::frmStatusFileRecord(QWidget* owner, GlobalState& g, RecordingStatusSource source,
                                         platform::SettingsStore& store)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), g_(g), source_(std::move(source)), store_(store)
{
    setObjectName(QStringLiteral("frmStatusFileRecord"));
    // Closing destroys the window, so a pointer from Load() or Instance() must not be kept beyond
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Информация файла данных"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    const double dpi = logicalDpi(this);
    setFixedSize(twipsToPixels(WidthTwips, dpi), twipsToPixels(HeightTwips, dpi));

    lblInfo = new QLabel(QStringLiteral("Длина файла данных:"), this);
    PlaceTwips(lblInfo, 360, 360, 5175, 255);
    txtTimeRecord = new QLabel(QStringLiteral("Продолжительность:"), this);
    txtTimeRecord->setFrameShape(QFrame::Box);
    PlaceTwips(txtTimeRecord, 360, 720, 5415, 255);
    lblFreeSpase = new QLabel(QStringLiteral("Занимаемое место на диске:"), this);
    PlaceTwips(lblFreeSpase, 360, 1080, 5415, 255);
    pctProgress = new QLabel(this);
    PlaceTwips(pctProgress, 360, 1440, 5400, 90);
    imgClose = new CloseImage(this, Qt::white);
    PlaceTwips(imgClose, 5700, 240, 240, 240);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmStatusFileRecord::Tick);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

frmStatusFileRecord* frmStatusFileRecord::Load(QWidget* owner, GlobalState& g, RecordingStatusSource source,
                                               platform::SettingsStore& store)
{
    // While a window exists, a further call just returns it; its arguments go unused and the first
    // source stays in force.
    if (!instance_) {
        instance_ = new frmStatusFileRecord(owner, g, std::move(source), store);
        CreateCoolRegion(instance_, WidthTwips, HeightTwips);
        // Has to run before the first tick: progressWidth_ is 0 until then, and the bar would stay
        // empty.
        instance_->SetProgress();
        g.StatusFileRecordOpen = true;
        instance_->show();
        instance_->Timer1->start();
    }
    return instance_;
}

frmStatusFileRecord* frmStatusFileRecord::Instance()
{
    return instance_;
}

void frmStatusFileRecord::Unload()
{
    if (instance_) instance_->close();
}

void frmStatusFileRecord::SetProgress()
{
    progressWidth_ = pctProgress->width();
    progressHeight_ = pctProgress->height();
    // At least one pixel each way, since a QImage without width or height is null and cannot be
    // painted on.
    background_ = QImage(std::max(progressWidth_, 1), std::max(progressHeight_, 1), QImage::Format_RGB32);
    background_.fill(Qt::black);
    QPainter p(&background_);
    // The label's 90 twips are 6 pixels at 96 dpi, one per grey; on a taller label the rows below
    // stay black.
    for (int y = 0; y < 6; ++y) p.fillRect(QRect(0, y, progressWidth_, 1), QColor(EmptyGreys[y]));
    p.end();
    bar_ = background_;
    pctProgress->setPixmap(QPixmap::fromImage(bar_));
}

void frmStatusFileRecord::drawBar(int length, bool red)
{
    // Starting from the empty bar lets the bar shrink or change colour without leftovers of the
    // previous update.
    bar_ = background_.copy();
    QPainter p(&bar_);
    const QRgb* colors = red ? RedBar : BlueBar;
    for (int y = 0; y < 6; ++y)
        p.fillRect(QRect(0, y, std::min(length, progressWidth_), 1), QColor(colors[y]));
    p.end();
    pctProgress->setPixmap(QPixmap::fromImage(bar_));
}

void frmStatusFileRecord::Tick()
{
    const std::optional<double> free = source_.freeSpace ? source_.freeSpace(g_.InitDirOpen) : std::nullopt;
    // An unknown free space is stored as 0, while the status gets the empty optional and shows
    // "?".
    g_.DiskFreeSpace = free.value_or(0);
    const double length = source_.fileLength ? source_.fileLength() : 0;
    const double now = source_.now ? source_.now() : vb::nowOle();
    status_ = ComputeFileRecordStatus(length, free, progressWidth_, g_.DateTimeRecord, now);
    lblInfo->setText(status_.info);
    lblFreeSpase->setText(status_.freeSpace);
    txtTimeRecord->setText(status_.duration);
    drawBar(status_.barLength, status_.red);
    // Comes last, so the final values are still shown before closing. A source without a measuring
    // function counts as ended and closes the window at its first tick.
    if (!source_.measuring || !source_.measuring()) close();
}

void frmStatusFileRecord::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored place is applied at the first showing only; later ones leave the window where it
    // was dragged.
    if (!firstActivate_) return;
    firstActivate_ = false;
    const double dpi = logicalDpi(this);
    QRect screen(0, 0, 1024, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    const int x = store_.readInt32(settingskeys::Config, KeyX, -1);
    const int y = store_.readInt32(settingskeys::Config, KeyY, -1);
    // A missing value reads as -1 and fails the test, which leaves the window centred. The margin
    // keeps a strip of it reachable: at 96 dpi a screen 1920 pixels wide has 28800 twips, so x
    // must be below 28200.
    if (x >= 0 && y >= 0 && x < pixelsToTwips(screen.width(), dpi) - 600 &&
        y < pixelsToTwips(screen.height(), dpi) - 600)
        move(screen.topLeft() + QPoint(twipsToPixels(x, dpi), twipsToPixels(y, dpi)));
}

void frmStatusFileRecord::mouseMoveEvent(QMouseEvent* event)
{
    DragWindow(this, event);
}

void frmStatusFileRecord::closeEvent(QCloseEvent* event)
{
    // No tick may run on a closing window. The place is written in twips, the unit in which
    // showEvent() reads it back.
    Timer1->stop();
    const double dpi = logicalDpi(this);
    store_.writeInt(settingskeys::Config, KeyX, pixelsToTwips(pos().x(), dpi));
    store_.writeInt(settingskeys::Config, KeyY, pixelsToTwips(pos().y(), dpi));
    g_.StatusFileRecordOpen = false;
    QWidget::closeEvent(event);
}

}  // namespace modMain
