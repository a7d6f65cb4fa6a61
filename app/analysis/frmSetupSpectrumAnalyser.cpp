/*
 * Turns the dialog's controls into an AnalyserChoice and commits it to the state, the store and
 * the record in memory. The rule functions translate between list items and numbers, choice()
 * reads the widgets through them, and ApplyAnalyser works without any widget. It sets the block
 * sizes, then the line spacing, then writes the settings, windows the samples in place if a window
 * is chosen, and refreshes last, so that the views are recomputed from the finished state. Alpha
 * and overlap are carried as text from the boxes to the store and take no part in the windowing.
 */
#include "analysis/frmSetupSpectrumAnalyser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Names.h"
#include "model/DllBinding.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace dll {
// The type comes from the global declaration, so calls through this binding are checked against
// the same signature; the string is the name of the export.
inline DllExport<decltype(::FillBpfWindow)> FillBpfWindow{"FillBpfWindow"};
}  // namespace dll

namespace spectrview {

namespace {

const QString kConfig = QStringLiteral("Config");
// Stands for 0 in the block lists and for window 0 in the window list. BlockSizeOfItem recognises
// it by its text.
const QString kNone = QStringLiteral("Нет");
constexpr int32_t kSmallestBlock = 512;
constexpr int32_t kLargestBlock = 1048576;

// The dialog's design size: 4470 x 3615 twips.
constexpr int kWidth = 298;
// At 15 twips per pixel: 4470 / 15 = 298 and 3615 / 15 = 241.
constexpr int kHeight = 241;

// Calls f with the code in the slot of every channel that is off, frames 1..frames in turn.
template <class F>
void forOffSlots(modMain::GlobalState& g, int32_t frames, F f)
{
    // The off channels are gathered once, so the walk touches only their slots. Samples are
    // interleaved, one frame after another. The visiting order is frame first, then channel, and
    // repeats exactly while ChannelOn and frames are unchanged; saving and restoring codes in
    // ApplyAnalyser depends on that.
    std::vector<std::size_t> off;
    for (std::size_t c = 0; c < g.ChannelOn.size(); ++c)
        if (g.ChannelOn[c] != 1) off.push_back(c);
    if (off.empty()) return;
    int16_t* frame = g.DataSignal.data();
    for (int32_t n = 0; n < frames; ++n, frame += modMain::ChannelsPerFrame)
        for (std::size_t c : off) f(frame[c]);
}

}  // namespace

// ---- Rules -----------------------------------------------------------------------------------

QStringList BlockSizeItems(int32_t current)
{
    QStringList items{kNone};
    // Doubling gives 12 sizes, at indexes 1 to 12. A current value of 3000 is not found among them
    // and is added at index 13; 0 is found as the first item and adds nothing.
    for (int32_t b = kSmallestBlock; b <= kLargestBlock; b *= 2) items << vb::intText(b);
    if (BlockSizeIndex(items, current) < 0) items << vb::intText(current);
    return items;
}

// The search compares text, so the items must have been written by vb::intText as well. In the
// standard list 1024 is at index 2.
int BlockSizeIndex(const QStringList& items, int32_t value)
{
    return static_cast<int>(items.indexOf(value == 0 ? kNone : vb::intText(value)));
}

// Text that does not parse counts as 0, the same as choosing no block.
int32_t BlockSizeOfItem(const QString& item)
{
    if (item == kNone) return 0;
    return vb::clngOr(vb::parseDouble(item).value_or(0.0), 0);
}

// The order matters: choice() takes the index of the current item, and ApplyAnalyser stores it and
// hands it to the library. Sorting the list or inserting an item would apply a different window.
QStringList WindowItems()
{
    return {kNone,
            QStringLiteral("Hanning"),
            QStringLiteral("Hamming"),
            QStringLiteral("Blackman"),
            QStringLiteral("Barlette"),
            QStringLiteral("Blackman-Harris"),
            QStringLiteral("Flat Topped"),
            QStringLiteral("Nuttall"),
            QStringLiteral("Blackman - Nuttall"),
            QStringLiteral("Quandrell")};
}

// The scroll value is not scaled, so the bar's steps 0..9 show as whole numbers with four zero
// decimals.
QString AlphaText(int value)
{
    return vb::format(value, QStringLiteral("0.0000"));
}

// Non-finite numbers are refused before the clamp, and the clamp comes before the cast, so the
// conversion to int always fits. Halves round to even: 2.5 gives 2 and 3.5 gives 4. 150 gives 99
// and -3 gives 0.
std::optional<int> OverlapValue(const QString& text)
{
    const std::optional<double> v = vb::parseDouble(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return static_cast<int>(std::clamp(vb::roundHalfEven(*v), 0.0, 99.0));
}

void ApplyAnalyser(modMain::AppContext& ctx, const AnalyserChoice& c)
{
    modMain::GlobalState& g = ctx.g;
    g.BlockSizeFFTr = c.blockSizeR;
    g.BlockSizeFFTa = c.blockSizeA;
    // The size in use follows the run state at this moment: with 1024 for measuring and 4096 for
    // analysis, a running measurement uses 1024.
    g.BlockSizeFFT = ctx.run.measuring() ? g.BlockSizeFFTr : g.BlockSizeFFTa;
    modMain::AccountStepDesc(g, g.DataN);

    platform::SettingsStore& store = ctx.store;
    store.writeText(kConfig, QStringLiteral("BlockSizeFFTa"), vb::intText(g.BlockSizeFFTa));
    store.writeText(kConfig, QStringLiteral("BlockSizeFFTr"), vb::intText(g.BlockSizeFFTr));
    store.writeText(kConfig, QStringLiteral("SmoothingWindow"), vb::intText(c.window));
    store.writeText(kConfig, QStringLiteral("AlphaParametr"), c.alpha);
    store.writeText(kConfig, QStringLiteral("Overlapping"), c.overlap);

    // The record in memory is windowed for good; every later Apply with a window windows it again.
    // The working copy follows (a later conversion must not bring the unwindowed samples back),
    // and the record counts as unsaved. While measuring, the record is that of the channels
    // measured: the window shows on them until the next copy of the stream brings its frames
    // back, and the slots of the channels that are off keep their codes.
    if (c.window > 0 && g.DataN > 0) {
        // Comes before the first access to DataSignal, because the window below rewrites that
        // buffer in place.
        ctx.lib.finishReading();
        // The frames of the record: the last block of a continuous record holds fewer.
        const int32_t frames = modMain::FramesHeld(g);
        // Asked once, so that saving and restoring follow the same answer. A restore without a
        // save before it would read from an empty vector.
        const bool measuring = ctx.run.measuring();
        std::vector<int16_t> off;
        // One code per frame and off channel: 1000 frames with 3 channels off reserve 3000 places.
        if (measuring) off.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::count_if(
                                       g.ChannelOn.begin(), g.ChannelOn.end(), [](int32_t on) { return on != 1; })));
        if (measuring) forOffSlots(g, frames, [&](int16_t code) { off.push_back(code); });
        // Gets the whole interleaved buffer and no list of channels, hence the saving of the off
        // slots before it and the restoring after it.
        dll::FillBpfWindow(g.DataSignal.data(), frames, c.window);
        auto kept = off.cbegin();
        // Takes the saved codes in the order they were pushed, one per slot, so kept ends exactly
        // at the end of off.
        if (measuring) forOffSlots(g, frames, [&](int16_t& code) { code = *kept++; });
        // Follows the restore, so the working copy is made from the final samples, off slots
        // included.
        modMain::CopySignalFloat(g);
        g.DataSave = false;
        ctx.lib.SamplesRewritten(g);
        ctx.events.notifySamplesReplaced();
    }
    // Runs without a window too, since a new block size alone already changes the spectrum.
    modMain::RefreshAll(ctx, 1);
}

// ---- The dialog ------------------------------------------------------------------------------

frmSetupSpectrumAnalyser::frmSetupSpectrumAnalyser(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(ctx.g, &modMain::WindowOpenFlags::SetupSpectrumAnalyserOpen)
{
    const modMain::GlobalState& g = ctx_.g;
    const platform::SettingsStore& store = ctx_.store;
    setObjectName(names::frmSetupSpectrumAnalyser);
    setWindowTitle(QStringLiteral("Спектральный анализ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // An index of -1 would leave the box blank; it is raised to 0, the first item.
    auto combo = [this](const QString& name, const QStringList& items, int index) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems(items);
        c->setCurrentIndex(std::max(index, 0));
        return c;
    };
    // Each list is built for its own value, so an unusual size in one box is not offered in the
    // other.
    const QStringList itemsR = BlockSizeItems(g.BlockSizeFFTr);
    const QStringList itemsA = BlockSizeItems(g.BlockSizeFFTa);
    cmbBlockSizeFFTr =
        combo(QStringLiteral("cmbBlockSizeFFTr"), itemsR, BlockSizeIndex(itemsR, g.BlockSizeFFTr));
    cmbBlockSizeFFTa =
        combo(QStringLiteral("cmbBlockSizeFFTa"), itemsA, BlockSizeIndex(itemsA, g.BlockSizeFFTa));
    // "Нет" whatever was applied last: a window is applied only when chosen again.
    cmbSmoothingWindow = combo(QStringLiteral("cmbSmoothingWindow"), WindowItems(), 0);

    auto* blocks = new QGroupBox(QStringLiteral("Размер блока БПФ"), this);
    auto* blockGrid = new QGridLayout(blocks);
    blockGrid->addWidget(new QLabel(QStringLiteral("Сбор"), blocks), 0, 0);
    blockGrid->addWidget(new QLabel(QStringLiteral("Анализ"), blocks), 0, 1);
    blockGrid->addWidget(cmbBlockSizeFFTr, 1, 0);
    blockGrid->addWidget(cmbBlockSizeFFTa, 1, 1);

    auto* smoothing = new QGroupBox(QStringLiteral("Сглаживание"), this);
    smoothing->setObjectName(QStringLiteral("fraSpectrumAnalyser"));
    txtAlphaParametr = new QLineEdit(smoothing);
    txtAlphaParametr->setObjectName(QStringLiteral("txtAlphaParametr"));
    vscAlphaParametr = new QScrollBar(Qt::Vertical, smoothing);
    vscAlphaParametr->setObjectName(QStringLiteral("vscAlphaParametr"));
    vscAlphaParametr->setRange(0, 9);
    txtOverlapping = new QLineEdit(smoothing);
    txtOverlapping->setObjectName(QStringLiteral("txtOverlapping"));
    vscOverlapping = new QScrollBar(Qt::Vertical, smoothing);
    vscOverlapping->setObjectName(QStringLiteral("vscOverlapping"));
    vscOverlapping->setRange(0, 99);
    // The scroll bars move up to their larger values.
    vscAlphaParametr->setInvertedAppearance(true);
    vscOverlapping->setInvertedAppearance(true);
    auto* lblAlpha = new QLabel(QStringLiteral("Альфа - параметр"), smoothing);
    lblAlpha->setObjectName(QStringLiteral("lblAlphaParametr"));
    auto* lblOverlap = new QLabel(QStringLiteral("Перекрытие, %"), smoothing);
    // The two values change only through their scroll bars.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAlphaParametr, txtOverlapping, lblAlpha, lblOverlap})
        w->setEnabled(false);
    auto* smoothGrid = new QGridLayout(smoothing);
    smoothGrid->addWidget(new QLabel(QStringLiteral("Окно сглаживания"), smoothing), 0, 0, 1, 4);
    smoothGrid->addWidget(cmbSmoothingWindow, 1, 0, 1, 4);
    smoothGrid->addWidget(lblAlpha, 2, 0, 1, 2);
    smoothGrid->addWidget(lblOverlap, 2, 2, 1, 2);
    smoothGrid->addWidget(txtAlphaParametr, 3, 0);
    smoothGrid->addWidget(vscAlphaParametr, 3, 1);
    smoothGrid->addWidget(txtOverlapping, 3, 2);
    smoothGrid->addWidget(vscOverlapping, 3, 3);

    cmdApply = new QPushButton(QStringLiteral("Применить"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // An auto-default button becomes the default while it has the focus, and Enter would then
    // press it instead of OK.
    for (QPushButton* b : {cmdApply, cmdCancel}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdApply, cmdOK, cmdCancel}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(blocks);
    layout->addWidget(smoothing);
    layout->addLayout(buttons);

    connect(vscAlphaParametr, &QScrollBar::valueChanged, this,
            [this](int v) { txtAlphaParametr->setText(AlphaText(v)); });
    connect(vscOverlapping, &QScrollBar::valueChanged, this,
            [this](int v) { txtOverlapping->setText(vb::intText(v)); });
    // Text and bar update each other, but the loop ends by itself: neither signals when set to
    // what it already holds. Text "150" moves the bar to 99, which writes "99", which leaves the
    // bar where it is. Text that is no number leaves the bar alone.
    connect(txtOverlapping, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const std::optional<int> v = OverlapValue(text)) vscOverlapping->setValue(*v);
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmSetupSpectrumAnalyser::Apply);
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { Apply(); }); });
    // Esc closes as Cancel does.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    txtAlphaParametr->setText(store.readText(kConfig, QStringLiteral("AlphaParametr"), QStringLiteral("0")));
    // Set after the connections, so that the stored overlap also moves its bar.
    txtOverlapping->setText(store.readText(kConfig, QStringLiteral("Overlapping"), QStringLiteral("50")));

    // The design size is a minimum in each direction: a size hint of 310 x 200 gives 310 x 241.
    setFixedSize(QSize(kWidth, kHeight).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);
}

// Block sizes are read by text, because the extra item's index stands for no fixed size; the
// window is read by index, which is its number.
AnalyserChoice frmSetupSpectrumAnalyser::choice() const
{
    AnalyserChoice c;
    c.blockSizeR = BlockSizeOfItem(cmbBlockSizeFFTr->currentText());
    c.blockSizeA = BlockSizeOfItem(cmbBlockSizeFFTa->currentText());
    c.window = cmbSmoothingWindow->currentIndex();
    c.alpha = txtAlphaParametr->text();
    c.overlap = txtOverlapping->text();
    return c;
}

void frmSetupSpectrumAnalyser::Apply()
{
    ApplyAnalyser(ctx_, choice());
}

}  // namespace spectrview
