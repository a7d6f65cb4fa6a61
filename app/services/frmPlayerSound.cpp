#include "services/frmPlayerSound.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "files/modFileWave.h"
#include "model/DllBinding.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "signal/EnvelopePyramid.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"
#include "text/Numbers.h"

namespace dll {
inline DllExport<decltype(::AccountDataBuildSignal)> AccountDataBuildSignal{"AccountDataBuildSignal"};
}  // namespace dll

namespace services {

namespace {

constexpr int32_t kGreen = 65280;  // RGB(0, 255, 0) as the program keeps colours
constexpr int32_t kWhite = 16777215;
// The rows the library leaves in a column that no frame falls into.
constexpr int32_t kEmptyHigh = -100000000;
constexpr int32_t kEmptyLow = 100000000;
// While a measurement runs the envelope is redrawn at most this often.
constexpr int kMeasuringEnvelopeMs = 250;

}  // namespace

QString PlayerRateText(int index)
{
    static const char16_t* const texts[] = {
        u"8,000 кГц    128 кбит/с", u"11,025 кГц   176 кбит/с", u"12,000 кГц   192 кбит/с",
        u"16,000 кГц   256 кбит/с", u"22,050 кГц   353 кбит/с", u"24,000 кГц   384 кбит/с",
        u"32,000 кГц   512 кбит/с", u"44,100 кГц   705 кбит/с", u"48,000 кГц   768 кбит/с",
    };
    return index >= 0 && index < static_cast<int>(PlayerRates.size()) ? QString::fromUtf16(texts[index]) : QString();
}

PlayerCursor CursorAfter(int32_t width, int32_t frames, int32_t rate, int64_t elapsedMs)
{
    PlayerCursor c;
    if (width < 1 || frames < 1 || rate < 1) {
        c.done = true;
        return c;
    }
    const double playMs = static_cast<double>(frames) / rate * 1000.0;
    const double perTick = width / (playMs / PlayerTickMs);
    const int64_t ticks = elapsedMs / PlayerTickMs;
    const double step = vb::roundHalfEven(perTick);
    const double x = step >= 1 ? static_cast<double>(ticks) * step : vb::roundHalfEven(ticks * perTick);
    c.x = static_cast<int32_t>(std::min<double>(x, static_cast<double>(width) + 1));
    c.done = x > width || static_cast<double>(ticks) * PlayerTickMs >= playMs;
    return c;
}

double PlayerEnvelopeScale(const modMain::GlobalState& g, int32_t channel, int32_t height)
{
    const std::size_t slot = modMain::ChannelSlot(channel);
    const double half = height * 0.5;
    const double range = std::pow(4.0, g.ChannelGain[slot] >= 0 && g.ChannelGain[slot] <= 3 ? g.ChannelGain[slot] : 0);
    const double ym = g.ChannelYm[slot];
    if (ym > 0 && std::isfinite(ym)) return half / (range * ym);
    // No Y scale: the largest deviation of the visible window fills half the height.
    const double sens = std::fabs(static_cast<double>(g.ChannelSens[slot]));
    if (!(sens > 0) || !std::isfinite(sens)) return 0.0;
    return half * sens / (1.25 * std::max(g.ChannelMax[slot], 1));
}

QString PlayerSoundFilePath()
{
    const QString folder = platform::xdgBaseFolder("XDG_CACHE_HOME", ".cache") + QStringLiteral("/Quandrell");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Quandrell.wav");
}

namespace {

// The program's sound output, kept by the main window so that a sound plays on after the
// player is closed; one for all player windows.
class SharedSoundOutput : public QObject {
public:
    explicit SharedSoundOutput(QObject* owner) : QObject(owner), output(platform::makeSoundOutput())
    {
        setObjectName(QStringLiteral("PlayerSoundOutput"));
    }
    std::unique_ptr<platform::SoundOutput> output;
};

int64_t monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

}  // namespace services

frmPlayerSound::frmPlayerSound(modMain::AppContext& ctx, QWidget* parent, std::unique_ptr<platform::SoundOutput> output)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx), g_(ctx.g), clock_(services::monotonicMs)
{
    setObjectName(QStringLiteral("frmPlayerSound"));
    setWindowTitle(QStringLiteral("Проигрыватель"));
    if (output) {
        ownOutput_ = std::move(output);
        output_ = ownOutput_.get();
    } else if (parent) {
        services::SharedSoundOutput* shared = nullptr;
        for (QObject* child : parent->children())
            if ((shared = dynamic_cast<services::SharedSoundOutput*>(child))) break;
        if (!shared) shared = new services::SharedSoundOutput(parent);
        output_ = shared->output.get();
    } else {
        ownOutput_ = platform::makeSoundOutput();
        output_ = ownOutput_.get();
    }

    const double dpi = modMain::logicalDpi(this);
    const auto px = [dpi](int twips) { return modMain::twipsToPixels(twips, dpi); };
    pctSignal = new signalview::PictureBox(this);
    pctSignal->setObjectName(QStringLiteral("pctSignal"));
    pctSignal->setFixedSize(px(5535), px(1695));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    txtInfo->setBackgroundRole(QPalette::Window);
    txtInfo->viewport()->setBackgroundRole(QPalette::Window);
    Label1 = new QLabel(QStringLiteral("Частота преобразования"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbFreqDescWave = new QComboBox(this);
    cmbFreqDescWave->setObjectName(QStringLiteral("cmbFreqDescWave"));
    cmdPlay = services::CommandButton(this, "cmdPlay", QStringLiteral("Пуск"));
    cmdClose = services::CommandButton(this, "cmdClose", QStringLiteral("Закрыть"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    auto* rateBox = new QVBoxLayout;
    rateBox->addWidget(Label1);
    rateBox->addWidget(cmbFreqDescWave);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPlay);
    buttons->addWidget(cmdClose);
    rateBox->addLayout(buttons);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(txtInfo, 1);
    bottom->addLayout(rateBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pctSignal);
    layout->addLayout(bottom);
    setFixedSize(QSize(px(5775), px(3150)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);

    connect(cmdPlay, &QPushButton::clicked, this, &frmPlayerSound::cmdPlay_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(Timer1, &QTimer::timeout, this, &frmPlayerSound::Timer1_Timer);
    envelopeTimer_.setSingleShot(true);
    connect(&envelopeTimer_, &QTimer::timeout, this, &frmPlayerSound::followDataNow);

    // Load: the rate list and its item, the picture's size, the file and the envelope.
    path_ = services::PlayerSoundFilePath();
    for (int i = 0; i < static_cast<int>(services::PlayerRates.size()); ++i)
        cmbFreqDescWave->addItem(services::PlayerRateText(i));
    const int index = g_.FreqDescWaveN >= 0 && g_.FreqDescWaveN < cmbFreqDescWave->count() ? g_.FreqDescWaveN : 8;
    cmbFreqDescWave->setCurrentIndex(index);
    cmbFreqDescWave_Click(index);
    connect(cmbFreqDescWave, &QComboBox::activated, this, &frmPlayerSound::cmbFreqDescWave_Click);
    W_ = pctSignal->width();
    H_ = pctSignal->height();
    QImage black(W_, H_, QImage::Format_RGB32);
    black.fill(Qt::black);
    pctSignal->setBackground(black);
    pctSignal->setPictureSize(QSize(W_, H_));
    open_.emplace(g_, &modMain::WindowOpenFlags::PlayerSoundOpen, &ctx_.views, modMain::ViewKind::PlayerSound, this);
    BuildWaveFile();
}

frmPlayerSound::~frmPlayerSound() = default;

const QImage& frmPlayerSound::picture() const
{
    return pctSignal->image();
}

void frmPlayerSound::cmbFreqDescWave_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(services::PlayerRates.size())) return;
    g_.FreqDescWaveN = index;
    rate_ = services::PlayerRates[static_cast<std::size_t>(index)];
    ctx_.store.writeInt(settingskeys::Config, QStringLiteral("FreqDescWaveN"), index);
    built_ = false;
}

void frmPlayerSound::BuildWaveFile()
{
    const QString why = modFileWave::WriteSoundFile(g_, path_, rate_);
    ++writes_;
    built_ = why.isEmpty();
    writtenFrames_ = built_ ? modMain::FramesHeld(g_) : 0;
    drawEnvelope();
    txtInfo->setPlainText(built_ ? QStringLiteral("Частота дескритизации: ") + QString::number(g_.FreqDesc) +
                                       QStringLiteral(" Гц")
                                 : why);
}

void frmPlayerSound::refreshAll(const modMain::RefreshPass& pass)
{
    built_ = false;
    followRecord();
    if (envelopeTimer_.isActive()) return;
    int wait = 0;
    if (pass.measuring && sinceEnvelope_.isValid())
        wait = std::max<int>(0, services::kMeasuringEnvelopeMs - static_cast<int>(sinceEnvelope_.elapsed()));
    envelopeTimer_.start(wait);
}

void frmPlayerSound::followDataNow()
{
    envelopeTimer_.stop();
    BuildWaveFile();
}

void frmPlayerSound::followRecord()
{
    cmdPlay->setEnabled(modMain::FramesHeld(g_) >= 1 && modMain::ActiveChannelOrNone(g_) != 0);
}

void frmPlayerSound::drawEnvelope()
{
    sinceEnvelope_.start();
    ++draws_;
    followRecord();
    pctSignal->clear();
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    const int32_t held = modMain::FramesHeld(g_);
    if (active && held >= 1 && W_ > 0) {
        std::vector<int32_t>& rows = g_.DataBuildSignal;
        rows.assign(static_cast<std::size_t>(2 * W_), 0);
        const double xs = static_cast<double>(W_) / held;
        const double ys = services::PlayerEnvelopeScale(g_, active, H_);
        dll::AccountDataBuildSignal(W_, vb::clngOr(H_ / 2.0, 0), xs, ys, active - 1, g_.DataSignal.data(),
                                    held, 1, held, g_.ChannelType.data(), g_.ChannelSens.data(),
                                    g_.ChannelOffset.data(), g_.ChannelGain.data(), g_.ChannelZero.data(),
                                    rows.data());
        // A column that no frame falls into (a record shorter than the picture is wide) holds
        // the column before it, so that the envelope stays one line.
        for (int32_t x = 0; x < W_; ++x) {
            int32_t& high = rows[static_cast<std::size_t>(2 * x)];
            int32_t& low = rows[static_cast<std::size_t>(2 * x + 1)];
            if (high == services::kEmptyHigh && low == services::kEmptyLow && x > 0) {
                high = rows[static_cast<std::size_t>(2 * x - 2)];
                low = rows[static_cast<std::size_t>(2 * x - 1)];
            }
        }
        for (int32_t& r : rows) r = signalview::LimitRow(r, H_);
        signalview::GdiPainter p(pctSignal->image());
        p.setPen(services::kGreen);
        p.moveTo(0, rows[0]);
        for (int32_t x = 1; x <= W_; ++x) {
            p.lineTo(x, rows[static_cast<std::size_t>(2 * (x - 1))]);
            p.lineTo(x, rows[static_cast<std::size_t>(2 * (x - 1) + 1)]);
        }
    }
    // A cursor that runs is drawn again over the new envelope.
    if (Timer1->isActive()) drawCursor(p_);
    pctSignal->update();
}

void frmPlayerSound::drawCursor(int32_t x)
{
    signalview::GdiPainter p(pctSignal->image());
    p.setInvert(true);
    p.setPen(services::kWhite);
    p.line(x, 0, x, H_);
}

void frmPlayerSound::cmdPlay_Click()
{
    if (!built_) BuildWaveFile();
    if (!built_) return;  // the info text says why
    // A play while the sound still plays starts it again from the beginning.
    if (Timer1->isActive()) {
        drawCursor(p_);
        Timer1->stop();
    }
    output_->play(path_, rate_);
    playRate_ = rate_;
    playFrames_ = writtenFrames_;
    p_ = 0;
    playStart_ = clock_();
    drawCursor(p_);
    pctSignal->update();
    Timer1->start(services::PlayerTickMs);
}

void frmPlayerSound::Timer1_Timer()
{
    if (!Timer1->isActive()) return;
    const services::PlayerCursor c = services::CursorAfter(W_, playFrames_, playRate_, clock_() - playStart_);
    if (c.x == p_ && !c.done) return;
    drawCursor(p_);
    if (c.done) {
        Timer1->stop();
    } else {
        p_ = c.x;
        drawCursor(p_);
    }
    pctSignal->update();
}
