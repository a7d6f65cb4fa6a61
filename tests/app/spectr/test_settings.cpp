// The spectrum analysis settings: what the dialog shows when it opens, what Apply commits (block
// sizes by the run state, line spacing, settings, the data window over the record) and what
// Cancel leaves alone; the nine data windows against scipy's periodic windows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "SpectrFixture.h"
#include "analysis/frmSetupSpectrumAnalyser.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"

using namespace spectrtest;
using spectrview::frmSetupSpectrumAnalyser;

namespace {

// Drives the spectrum settings dialog through its own widgets and reads the outcome in three
// places: the shared state behind g(), the Config section of the store, and the codes of the
// record in memory. A test prepares the record or the globals first and builds the dialog
// afterwards, because the boxes take their values as it opens. Apply and OK then commit, while
// Cancel must not. The window checks rest on a constant record, where a resulting code is simply
// the starting code times the window's weight.
const QString kConfig = QStringLiteral("Config");

}  // namespace

// The two channels carry opposite codes, so a mixed-up channel or a lost sign shows at once, and
// one record can reach both ends of the 16-bit range.
class SpectrSettings : public SpectrFixture {
protected:
    // n frames, channel 1 at `code` and channel 2 at -code.
    void constantRecord(int32_t n, int16_t code)
    {
        record(n, 1000, {1, 2},
               [code](int32_t, int32_t ch) { return static_cast<int16_t>(ch == 1 ? code : -code); });
    }
    int16_t code(int32_t frame, int32_t channel) const
    {
        // Frames and channels count from 1; FrameSlot turns the pair into an index into the flat
        // array.
        return g().DataSignal[modMain::FrameSlot(frame, channel)];
    }
    std::unique_ptr<frmSetupSpectrumAnalyser> dialog()
    {
        return std::make_unique<frmSetupSpectrumAnalyser>(t->ctx);
    }
};

TEST_F(SpectrSettings, OpensOnTheBlockSizesAndNoWindow)
{
    g().BlockSizeFFTr = 0;
    g().BlockSizeFFTa = 65536;
    // If the dialog read the stored window back, it would open on index 3; the index 0 expected
    // below rules that out.
    t->store.writeText(kConfig, QStringLiteral("SmoothingWindow"), QStringLiteral("3"));
    auto d = dialog();
    EXPECT_TRUE(g().SetupSpectrumAnalyserOpen);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Спектральный анализ"));
    EXPECT_EQ(d->cmbBlockSizeFFTr->count(), 13);
    EXPECT_EQ(d->cmbBlockSizeFFTr->currentText(), QStringLiteral("Нет"));
    EXPECT_EQ(d->cmbBlockSizeFFTa->currentText(), QStringLiteral("65536"));
    // "Нет" takes index 0, so the twelve sizes fill 1 to 12; 2^20 in the last place fits a
    // doubling from 512 = 2^9 at index 1.
    EXPECT_EQ(d->cmbBlockSizeFFTa->itemText(12), QStringLiteral("1048576"));
    // Whatever was applied last, the window list opens on "Нет".
    EXPECT_EQ(d->cmbSmoothingWindow->count(), 10);
    EXPECT_EQ(d->cmbSmoothingWindow->currentIndex(), 0);
    EXPECT_EQ(d->cmbSmoothingWindow->itemText(9), QStringLiteral("Quandrell"));
    EXPECT_EQ(d->txtAlphaParametr->text(), QStringLiteral("0"));
    EXPECT_EQ(d->txtOverlapping->text(), QStringLiteral("50"));
    EXPECT_EQ(d->vscOverlapping->value(), 50);
    EXPECT_FALSE(d->txtAlphaParametr->isEnabled());
    EXPECT_FALSE(d->txtOverlapping->isEnabled());
    d.reset();
    EXPECT_FALSE(g().SetupSpectrumAnalyserOpen);
}

TEST_F(SpectrSettings, ABlockSizeOffTheListIsKept)
{
    constantRecord(4096, 100);
    g().BlockSizeFFTa = 1000;  // from an older file
    auto d = dialog();
    // The unlisted size becomes a fourteenth entry in its own box alone, so Apply can commit 1000
    // unchanged even though nobody touched the box.
    EXPECT_EQ(d->cmbBlockSizeFFTa->count(), 14);
    EXPECT_EQ(d->cmbBlockSizeFFTa->currentText(), QStringLiteral("1000"));
    EXPECT_EQ(d->cmbBlockSizeFFTr->count(), 13);
    d->cmdApply->click();
    EXPECT_EQ(g().BlockSizeFFTa, 1000);
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("BlockSizeFFTa")), QStringLiteral("1000"));
}

TEST_F(SpectrSettings, ScrollBarsWriteTheirBoxesAndApplyStoresThem)
{
    constantRecord(1024, 100);
    auto d = dialog();
    d->vscAlphaParametr->setValue(3);
    EXPECT_EQ(d->txtAlphaParametr->text(), QStringLiteral("3,0000"));
    d->vscOverlapping->setValue(75);
    EXPECT_EQ(d->txtOverlapping->text(), QStringLiteral("75"));
    d->cmbBlockSizeFFTr->setCurrentText(QStringLiteral("512"));
    d->cmbBlockSizeFFTa->setCurrentText(QStringLiteral("Нет"));
    d->cmdOK->click();
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("Overlapping")), QStringLiteral("75"));
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("AlphaParametr")), QStringLiteral("3,0000"));
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("SmoothingWindow")), QStringLiteral("0"));
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("BlockSizeFFTr")), QStringLiteral("512"));
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("BlockSizeFFTa")), QStringLiteral("0"));
    EXPECT_EQ(g().BlockSizeFFTr, 512);
    EXPECT_EQ(g().BlockSizeFFTa, 0);

    // The new dialog is constructed before the assignment destroys the old one, so both exist for
    // a moment.
    d = dialog();
    EXPECT_EQ(d->txtOverlapping->text(), QStringLiteral("75"));
    EXPECT_EQ(d->vscOverlapping->value(), 75);
    EXPECT_EQ(d->txtAlphaParametr->text(), QStringLiteral("3,0000"));
    // Overlap texts out of range or no number.
    for (auto [text, value] :
         {std::pair{"150", 99}, std::pair{"-4", 0}, std::pair{"abc", 0}, std::pair{"12,6", 13}}) {
        // Typing moves the scroll bar: 150 is held at 99, -4 at 0, a text that is no number gives
        // 0, and 12,6 with its decimal comma rounds to 13. Putting the bar back to 0 makes the
        // last case start from a known place.
        d->txtOverlapping->setText(QString::fromUtf8(text));
        EXPECT_EQ(d->vscOverlapping->value(), value) << text;
        if (QString::fromUtf8(text) != QLatin1String("abc")) d->vscOverlapping->setValue(0);
    }
}

TEST_F(SpectrSettings, TheBlockInUseFollowsTheRunStateAndTheLineSpacingFollows)
{
    constantRecord(8192, 100);
    auto d = dialog();
    d->cmbBlockSizeFFTr->setCurrentText(QStringLiteral("1024"));
    d->cmbBlockSizeFFTa->setCurrentText(QStringLiteral("4096"));
    d->Apply();
    EXPECT_EQ(g().BlockSizeFFT, 4096);
    EXPECT_DOUBLE_EQ(g().StepDesc, 1000.0 / 4096);
    EXPECT_EQ(g().SpectrLineN, 2048);
    // Neither box is touched here; the phase alone makes the next Apply take 1024 from the FFTr
    // box.
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    d->Apply();
    EXPECT_EQ(g().BlockSizeFFT, 1024);
    t->run.setPhase(modMain::RunState::Phase::Idle);
    // "Нет" and an empty record leave the line spacing as it was.
    g().DataN = 0;
    d->cmbBlockSizeFFTa->setCurrentText(QStringLiteral("Нет"));
    d->Apply();
    EXPECT_EQ(g().BlockSizeFFT, 0);
    // This spacing dates from the Apply made while measuring: the block size went to 0, but the
    // 0.977 Hz did not follow it.
    EXPECT_DOUBLE_EQ(g().StepDesc, 1000.0 / 1024);
    // The recompute ran with the waiting notice.
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("showWarning")));
}

TEST_F(SpectrSettings, NoWindowAndCancelChangeNothing)
{
    constantRecord(1000, 1234);
    g().BlockSizeFFTa = 65536;
    g().DataSave = true;
    auto d = dialog();
    d->cmbSmoothingWindow->setCurrentIndex(0);
    d->Apply();
    EXPECT_EQ(code(1, 1), 1234);
    EXPECT_EQ(code(500, 2), -1234);
    EXPECT_TRUE(g().DataSave);

    t->store.sync();
    // Read after the Apply above, so the comparison below isolates what Cancel does.
    const QString before = t->store.readText(kConfig, QStringLiteral("BlockSizeFFTa"));
    d->cmbSmoothingWindow->setCurrentIndex(1);
    d->cmbBlockSizeFFTa->setCurrentText(QStringLiteral("512"));
    d->vscOverlapping->setValue(10);
    d->cmdCancel->click();
    EXPECT_EQ(code(1, 1), 1234);
    // The first and last frames are where a tapering window weighs least, so one applied by
    // mistake would show there.
    EXPECT_EQ(code(1000, 1), 1234);
    EXPECT_EQ(g().BlockSizeFFTa, 65536);
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("BlockSizeFFTa")), before);
    EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("Overlapping")), QStringLiteral("50"));
}

TEST_F(SpectrSettings, AWindowedRecordReachesTheWorkingCopyAndCountsAsUnsaved)
{
    constantRecord(1000, 1234);
    // Fills the working copy with the unwindowed codes, so the comparison below fails at frame 1
    // (1234 against 0) unless Apply refreshes the copy.
    modMain::CopySignalFloat(g());
    g().DataSave = true;
    auto d = dialog();
    d->cmbSmoothingWindow->setCurrentIndex(9);  // the taper: frames 1..100 rise from 0
    d->Apply();
    EXPECT_EQ(code(1, 1), 0);
    EXPECT_EQ(code(51, 1), 617);  // 1234 x 0.5
    for (int32_t f : {1, 51, 500, 1000})
        for (int32_t ch : {1, 2}) EXPECT_EQ(g().DataSignalFloat[modMain::FrameSlot(f, ch)], code(f, ch)) << f;
    // The codes in memory now differ from the saved ones, so the flag has to drop.
    EXPECT_FALSE(g().DataSave);
}

TEST_F(SpectrSettings, WindowsMatchScipyWithinOneCode)
{
    const int32_t n = 1000;
    const auto r = RunOracle(QStringLiteral("spectr_oracle.py"),
                             {QStringLiteral("window"), QString::number(n), QStringLiteral("10000")}, true);
    if (!r) GTEST_SKIP() << "python3 with numpy and scipy is not available";
    ASSERT_EQ(r->exitCode, 0) << r->output.toStdString();
    QStringList rows = r->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Ten blocks of one head line and n code lines: the nine windows once each, and Hann a second
    // time for its double application.
    ASSERT_EQ(rows.size(), 10 * (n + 1));
    while (!rows.isEmpty()) {
        const QStringList head = rows.takeFirst().split(QLatin1Char(' '));
        const int window = head[0].toInt(), times = head[1].toInt();
        // 10,000 codes: the flat top's weights up to 4.64 hold at 32,767 instead of wrapping;
        // Hann applied twice leaves the record times w^2.
        constantRecord(n, 10000);
        // Apply multiplies the codes in place, so each block starts from a fresh record and a
        // fresh dialog.
        auto d = dialog();
        d->cmbSmoothingWindow->setCurrentIndex(window);
        for (int k = 0; k < times; ++k) d->Apply();
        int worst = 0;
        for (int32_t f = 1; f <= n; ++f) {
            // Each line holds the expected codes of channels 1 and 2. Exactly n lines must be
            // taken, or the next head would be read from the middle of a block.
            const QStringList v = rows.takeFirst().split(QLatin1Char(' '));
            worst =
                std::max({worst, std::abs(code(f, 1) - v[0].toInt()), std::abs(code(f, 2) - v[1].toInt())});
        }
        EXPECT_LE(worst, 1) << "window " << window << " applied " << times << " times";
        EXPECT_EQ(t->store.readText(kConfig, QStringLiteral("SmoothingWindow")), QString::number(window));
        if (window == 6) {
            // A periodic window of n points peaks at frame n / 2 + 1 = 501. There 10,000 x 4.64 =
            // 46,400 exceeds the 16-bit range; wrapped it would read -19,136.
            EXPECT_EQ(code(n / 2 + 1, 1), 32767);
            EXPECT_EQ(code(n / 2 + 1, 2), -32768);
        }
    }
}
