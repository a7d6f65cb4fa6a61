/*
 * Builds and runs the start window. The constructor creates the labels, the bar and two timers but
 * shows nothing; Form_Load fills in the texts, picks the picture, starts the tick timer and shows
 * the window. Ticks move the bar to its maximum, then a single-shot pause leads to SpeedLoad, and
 * a click can get there earlier. SpeedLoad runs the library check, closes the window and calls the
 * program start. Form_Load sets g_.StartOpen; closing or destroying the window clears it.
 */
#include "setup/frmStart.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

#include "model/WindowParts.h"
#include "settings/SettingsStore.h"
#include "setup/StartRules.h"

namespace setup {

namespace {

// At 15 twips per pixel, 7500 x 4500 gives 500 x 300, the size of the picture painted below.
constexpr int kWidthTwips = 7500;
constexpr int kHeightTwips = 4500;

// The delivered picture: a deep blue field with the traces of a runout and a marker signal.
QImage startPicture()
{
    QImage image(500, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(8, 24, 72));
    sky.setColorAt(1, QColor(2, 8, 28));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath runout, marker;
    for (int x = 0; x <= 500; ++x) {
        const double t = x / 500.0 * 6 * M_PI;
        const double y = 185 + 28 * std::sin(t) + 7 * std::sin(3 * t + 0.6);
        x == 0 ? runout.moveTo(x, y) : runout.lineTo(x, y);
        // Rows grow downwards, so 160 is a pulse above the 200 level. Three turns span the width,
        // and 0.15 rad makes each pulse about four pixels wide.
        const double m = std::fmod(t, 2 * M_PI) < 0.15 ? 160 : 200;
        x == 0 ? marker.moveTo(x, m + 40) : marker.lineTo(x, m + 40);
    }
    p.setPen(QPen(QColor(70, 130, 220, 170), 2));
    p.drawPath(runout);
    p.setPen(QPen(QColor(110, 160, 120, 120), 1));
    p.drawPath(marker);
    return image;
}

const QString kMakerCompany = QStringLiteral("Группа разработчиков Quandrell");
const QString kMakerLaboratory = QStringLiteral("Лаборатория диагностики гидроагрегатов");

}  // namespace

const QList<QImage>& frmStart::ImageList1()
{
    // Painted at the first call and then kept, so that repaints don't build the picture again.
    static const QList<QImage> pictures{startPicture()};
    return pictures;
}

frmStart::frmStart(modMain::GlobalState& g, platform::SettingsStore& store, Program program)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      g_(g),
      store_(store),
      program_(std::move(program))
{
    setObjectName(QStringLiteral("frmStart"));
    const int t = modMain::TwipsPerPixel(this);
    setFixedSize(kWidthTwips / t, kHeightTwips / t);

    const StartLabel* labels = StartLabels();
    const auto all = families();
    for (int f = 0; f < StartLabelCount; ++f) {
        // The index f pairs a row of StartLabels() with a family, here and in ShadowLabels, so a
        // new row needs its family at the same place in families().
        LabelFamily& family = *all[static_cast<std::size_t>(f)];
        QFont font(QString::fromLatin1(labels[f].family));
        font.setPointSizeF(labels[f].points);
        font.setBold(labels[f].bold);
        // The outline copies first, so that the text stands above them.
        for (int m = 4; m >= 0; --m) {
            auto* label = new QLabel(this);
            label->setObjectName(QString::fromLatin1(labels[f].name) + QStringLiteral("(%1)").arg(m));
            label->setFont(font);
            label->setAlignment(labels[f].alignment);
            modMain::PlaceTwips(label, labels[f].left, labels[f].top, labels[f].width, labels[f].height);
            family[static_cast<std::size_t>(m)] = label;
            // Lets eventFilter see a click before the label does.
            label->installEventFilter(this);
        }
        QPalette pal = family[0]->palette();
        pal.setColor(QPalette::WindowText, labels[f].color);
        family[0]->setPalette(pal);
    }
    lblPropertyMain[0]->setText(kMakerCompany);
    lblProperty[0]->setText(kMakerLaboratory);
    // A first text only: Form_Load replaces it with the line for the picture it picks.
    lblHPE[0]->setText(StationLine(2));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // From 1 to 300 takes 299 ticks; at 15 ms each that is 4485 ms.
    ProgressBar1->setRange(1, 300);
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);
    modMain::PlaceTwips(ProgressBar1, 240, 3960, 6975, 255);
    ProgressBar1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmStart::Timer1Tick);
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    connect(pause_, &QTimer::timeout, this, &frmStart::SpeedLoad);
}

frmStart::~frmStart()
{
    // Covers a window that is destroyed without a close event. g_ must therefore outlive the
    // window.
    g_.StartOpen = false;
}

std::array<frmStart::LabelFamily*, 6> frmStart::families()
{
    return {&lblNameProduct, &lblRemark, &lblVer, &lblPropertyMain, &lblProperty, &lblHPE};
}

void frmStart::Form_Load()
{
    // The clipboard is left alone: it holds what other programs put there.
    modMain::CreateCoolRegion(this, kWidthTwips, kHeightTwips);
    lblVer[0]->setText(StartVersionText());
    lblNameProduct[0]->setText(QStringLiteral("QUANDRELL"));
    lblRemark[0]->setText(QStringLiteral("Жикварон ЖКВ-9"));
    // The picture number counts from 1, as paintEvent reads it; 0 or a number past the list paints
    // black.
    picture_ = RotateStartPicture(store_, static_cast<int>(ImageList1().size()));
    lblHPE[0]->setText(StationLine(picture_));
    // Must follow all the setText calls above, because the outline copies take their text from
    // label [0].
    ShadowLabels();
    // Stands before show(), since changing a window flag hides a window that is already visible.
    SetDropShadow();
    Timer1->start(Timer1Interval);
    g_.StartOpen = true;
    modMain::CentreOnScreen(this);
    show();
}

void frmStart::ShadowLabels()
{
    const StartLabel* labels = StartLabels();
    const auto all = families();
    for (int f = 0; f < StartLabelCount; ++f) {
        LabelFamily& family = *all[static_cast<std::size_t>(f)];
        const QPoint at = family[0]->pos();
        for (int m = 1; m <= 4; ++m) {
            QLabel* copy = family[static_cast<std::size_t>(m)];
            copy->setText(family[0]->text());
            QPalette pal = copy->palette();
            pal.setColor(QPalette::WindowText, labels[f].outline);
            copy->setPalette(pal);
            copy->move(at + OutlineOffset(m));
        }
    }
}

void frmStart::SetDropShadow()
{
    // The window system may draw its shadow around the screen.
    setWindowFlag(Qt::NoDropShadowWindowHint, false);
}

void frmStart::Timer1Tick()
{
    // The value is tested again after the step, so the tick that goes from 299 to 300 also stops
    // the timer.
    if (ProgressBar1->maximum() > ProgressBar1->value()) ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() == ProgressBar1->maximum()) {
        Timer1->stop();
        // The pause keeps the window responsive: a click during it starts the program at once.
        pause_->start(FullBarPauseMs);
    }
}

void frmStart::SpeedLoad()
{
    // A click, the full bar and the pause may all ask; the program starts once.
    if (speedLoadRun_) return;
    // Set before the library check, whose boxes can let further clicks and timer events in while
    // this call is still running.
    speedLoadRun_ = true;
    Timer1->stop();
    pause_->stop();
    // The functions run from a local copy, not from the member. The window itself must still exist
    // after close(), because starts_ is written then.
    const Program program = program_;
    if (program.ControlLibrary) program.ControlLibrary();
    close();
    ++starts_;
    if (program.StartProgram) program.StartProgram();
}

void frmStart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const auto& pictures = ImageList1();
    if (picture_ >= 1 && picture_ <= pictures.size())
        p.drawImage(0, 0, pictures[picture_ - 1]);
    else
        p.fillRect(rect(), Qt::black);
}

void frmStart::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged out of the window and released there starts nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) SpeedLoad();
}

bool frmStart::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (press || release) {
        // The station line answers no click.
        for (QLabel* l : lblHPE)
            if (watched == l) return true;
        if (watched == ProgressBar1) {
            // The bar acts on the press of any button; its release is swallowed so that it doesn't
            // reach mouseReleaseEvent as well.
            if (press) SpeedLoad();
            return true;
        }
    }
    // Clicks on the other labels pass through here; a plain QLabel ignores them, so they go on to
    // the window's mouseReleaseEvent.
    return QWidget::eventFilter(watched, event);
}

void frmStart::closeEvent(QCloseEvent* event)
{
    // With both timers stopped, a window closed by other means than SpeedLoad doesn't start the
    // program later.
    Timer1->stop();
    pause_->stop();
    g_.StartOpen = false;
    QWidget::closeEvent(event);
}

}  // namespace setup
