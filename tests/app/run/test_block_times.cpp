// The blocks of a continuous record as the user reads them: every shown sample's time is its
// time in the file (the time axis, the cursor, the information bar) at 1:1 and 1:2, checked by an
// independent Python reading of the file; a channel set changed in the channel set-up while the
// record is open never makes a block read with another frame width; and the rotation speed the
// status bar and the copies print follows the block shown, with no view open.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <cmath>
#include <functional>
#include <vector>

#include "Names.h"
#include "PaintedLabels.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/modFile.h"
#include "mainwin/Launchers.h"
#include "model/NextSetup.h"
#include "model/StateProcedures.h"
#include "signal/ScaleLabels.h"
#include "signal/frmViewSignal.h"
#include "setup/frmSetupChannels.h"

using namespace runtest;

namespace {

constexpr int64_t kElementary = modMain::DataNGlobal;
constexpr double kTwoPi = 6.283185307179586;

// A sine and an offset of its own on every channel index c.
int16_t sineCode(int c, int64_t n)
{
    return static_cast<int16_t>(std::lround(500.0 * c - 3000 + 2000 * std::sin(kTwoPi * static_cast<double>(n) * (c + 1) / 4096)));
}

}  // namespace

class BlockTimes : public RunTest {
protected:
    // A continuous record of the given channels at freqADC written as a recording leaves it: the
    // header, `frames` whole frames of code(c, n) (channel index c, frame n from 0), and
    // `tail` codes of one frame more that the recording did not finish.
    void writeRecord(std::initializer_list<int> numbers, int32_t freqADC, int64_t frames, int tail,
                     const std::function<int16_t(int, int64_t)>& code)
    {
        path = dir + QStringLiteral("/Times.qdl");
        writeContinuousRecord(path, numbers, freqADC, frames, tail, code);
    }

    void open()
    {
        g->PathFileData = path;
        ASSERT_TRUE(w->OpenFile());
    }

    void click(const char* item) { w->Click(QString::fromLatin1(item)); }
    QString blockText() const { return w->menus().txtBlock()->text(); }

    // The shown block compared with the Python reading of the record with its header's channels;
    // "" when they agree.
    std::string shownAgrees(int block, int scale, const QString& channelIndices)
    {
        return shownBlockAgrees(path, block, scale, channelIndices);
    }

    QString path;
};

// 200 kHz over 6 channels: 33,333.33 frames a second, so that neither a whole block start nor a
// rounded rate gives the file's times. 2.6 elementary blocks and a frame cut short.
TEST_F(BlockTimes, EveryBlocksFirstAndLastSamplesReadTheFilesTimesAtOneToOneAndOneToTwo)
{
    writeRecord({1, 2, 3, 4, 5, 6}, 200000, 2 * kElementary + 629145, 3, sineCode);
    open();
    ASSERT_EQ(g->SolidBlockN, 3);
    g->ViewRealTime = false;
    w->launchWindow(names::frmViewSignal);
    auto* view = dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
    ASSERT_NE(view, nullptr);
    view->resize(700, 500);
    view->FormResize();
    if (!checked("mnuSignalCursor(0)")) click("mnuSignalCursor(0)");
    ASSERT_TRUE(checked("mnuSignalCursor(0)"));

    const auto panel = [view](const char* key) { return view->StatusBar1().panel(QString::fromLatin1(key))->text(); };
    const auto cursorAt = [view](int x) {
        QWidget* pic = &view->pctSignal();
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 100), pic->mapToGlobal(QPointF(x, 100)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(pic, &e);
        return view->CursorFrame;
    };

    const struct {
        const char* item;
        int block, scale;
    } steps[] = {
        {"mnuViewBlockFirst", 1, 1}, {"mnuViewBlockNext", 2, 1}, {"mnuViewBlockNext", 3, 1},
        {"mnuViewBlockMinus", 1, 2}, {"mnuViewBlockNext", 2, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "block " << s.block << " at 1:" << s.scale);
        click(s.item);
        ASSERT_EQ(g->SolidBlock, s.block);
        ASSERT_EQ(g->SolidBlockScale, s.scale);
        scalelabels::DrawnLabels written;
        view->BuildSignal();
        view->flushBuild();
        // The whole block is on view: its first sample and the last it shows.
        ASSERT_EQ(g->WindowBegin, 1);
        const int32_t last = g->WindowEnd;
        const int32_t left = cursorAt(0);
        const QString leftCursor = panel("Cursor");
        const int32_t right = cursorAt(view->pctSignal().width());
        const QString rightCursor = panel("Cursor");
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, last);

        const Oracle o = oracle({QStringLiteral("times"), path, QString::number(s.block), QString::number(s.scale),
                                 QStringLiteral("1,%1").arg(last)});
        ASSERT_EQ(o.code, 0) << o.err;
        const QStringList t = QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(panel("Window"), QStringLiteral("W: %1 - %2 ").arg(t[0], t[1]));
        EXPECT_EQ(leftCursor, QStringLiteral("Курсор: свободный (%1) ").arg(t[0]));
        EXPECT_EQ(rightCursor, QStringLiteral("Курсор: свободный (%1) ").arg(t[1]));
        // The centre and the cursor read the same texts on the same samples; with none placed
        // yet (0, as the window starts) they stand at the block's first sample.
        const struct {
            int32_t frame;
            const QString& text;
        } marks[] = {{0, t[0]}, {1, t[0]}, {last, t[1]}};
        for (const auto& m : marks) {
            view->SelectCenter = view->CursorFrame = m.frame;
            view->OutInfoToStatusBar();
            EXPECT_EQ(panel("Center"), QStringLiteral("F: %1 ").arg(m.text)) << m.frame;
            EXPECT_EQ(panel("Cursor"), QStringLiteral("Курсор: свободный (%1) ").arg(m.text)) << m.frame;
        }

        // Every label of the time axis names the moment of the sample it stands at.
        const scalelabels::DrawnScale* times = testsupport::ScaleNamed(written.scales, QStringLiteral("time"));
        ASSERT_NE(times, nullptr);
        ASSERT_GE(times->texts.size(), 3);
        QStringList labels;
        for (qsizetype i = 0; i < times->texts.size(); ++i)
            labels << times->texts[i] + u'@' + QString::number(times->ink[static_cast<size_t>(i)].left());
        // The record's first sample stands on the first grid line and reads as the bar does.
        if (s.block == 1) {
            EXPECT_EQ(times->texts.value(0), t[0]);
        }
        const Oracle grid = oracle({QStringLiteral("grid"), path, QString::number(s.block), QString::number(s.scale),
                                    QString::number(view->PixelsPerFrame(), 'g', 17), QStringLiteral("1"),
                                    labels.join(u';')});
        EXPECT_EQ(grid.code, 0) << grid.err;
    }
    EXPECT_EQ(shownAgrees(2, 2, QStringLiteral("0,1,2,3,4,5")), "");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
}

// Channel 8 unticked and channel 9 ticked in the channel set-up with an 8-channel record open:
// the record keeps its set and the set as ticked waits for the next measurement, with a message
// saying so, and every block is the file's block of 8-channel frames. A set changed in the
// globals without the set-up is no different: the next block is read with the record's set, and
// a channel the record lacks is switched off.
TEST_F(BlockTimes, AChannelSetChangedWhileTheRecordIsOpenNeverChangesTheFramesABlockIsReadWith)
{
    writeRecord({1, 2, 3, 4, 5, 6, 7, 8}, 200000, 2 * kElementary + 300000, 0, sineCode);
    open();
    ASSERT_EQ(g->SolidBlockN, 3);
    const QString all = QStringLiteral("0,1,2,3,4,5,6,7");
    ASSERT_EQ(shownAgrees(1, 1, all), "");

    click("mnuSetupChannels");
    auto* d = qobject_cast<setup::frmSetupChannels*>(mainwin::FindWindow(names::frmSetupChannels, w.get(), w->mdiArea()));
    ASSERT_NE(d, nullptr);
    const struct {
        int channel;
        const char* item;
        const char* block;
        int shown;
    } cases[] = {
        {8, "mnuViewBlockNext", "2 / 3", 2},
        {9, "mnuViewBlockNext", "3 / 3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        boxes.shown.clear();
        d->chkChannel[c.channel]->click();
        d->cmdApply->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("%1) будет применено при следующем измерении").arg(c.channel)))
            << boxes.shown[0].text.toStdString();
        EXPECT_EQ(d->chkChannel[c.channel]->isChecked(), c.channel == 9);
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
            EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(n)], n <= 8 ? 1 : 0) << n;
            EXPECT_EQ(modMain::SetupOf(*g).ChannelOn[modMain::ChannelSlot(n)], n <= 7 || (n == 9 && c.channel == 9) ? 1 : 0) << n;
        }
        EXPECT_EQ(g->ChannelOnN, 8);
        click(c.item);
        EXPECT_EQ(blockText(), QString::fromLatin1(c.block));
        EXPECT_EQ(g->FreqDesc, 25000);
        EXPECT_EQ(shownAgrees(c.shown, 1, all), "");
    }
    d->close();

    // Changed without the set-up: the block is still the record's, and the set its own again.
    boxes.shown.clear();
    g->ChannelOn[modMain::ChannelSlot(8)] = 0;
    g->ChannelOn[modMain::ChannelSlot(9)] = 1;
    g->ChannelOnN = 8;
    g->ActiveChannel = 9;
    click("mnuViewBlockPrevious");
    EXPECT_EQ(blockText(), QStringLiteral("2 / 3"));
    EXPECT_EQ(g->FreqDesc, 25000);
    EXPECT_EQ(shownAgrees(2, 1, all), "");
    EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(8)], 1);
    EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(9)], 0);
    EXPECT_EQ(g->ChannelOnN, 8);
    EXPECT_EQ(g->ActiveChannel, 1);
    EXPECT_TRUE(g->SetupHeld);
    EXPECT_EQ(modMain::SetupOf(*g).ChannelOnN, 8);
    EXPECT_EQ(modMain::SetupOf(*g).ChannelOn[modMain::ChannelSlot(9)], 1);
    click("mnuViewBlockMinus");
    EXPECT_EQ(g->FreqDesc, 12500);
    EXPECT_EQ(shownAgrees(1, 2, all), "");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

    // Nothing of the file changed.
    QFile f(path);
    EXPECT_EQ(f.size(), 23100 + (2 * kElementary + 300000) * 16);
}

// A marker on channel 1 turning at 150 rpm in the first block and at 300 rpm in the second:
// with no view open each block command gives the status bar and the copies the speed of the
// block it shows.
TEST_F(BlockTimes, ABlockCommandWithTheSignalWindowClosedPrintsTheShownBlocksSpeed)
{
    // 50 kHz over 2 channels: 25,000 frames a second; a revolution of 10,000 frames (150 rpm)
    // in block 1, of 5,000 frames (300 rpm) after it; the pulse lasts 2 % of a revolution.
    const auto marker = [](int c, int64_t n) -> int16_t {
        if (c != 0) return sineCode(c, n);
        const int64_t period = n < kElementary ? 10000 : 5000;
        return n % period < period / 50 ? int16_t{4000} : int16_t{0};
    };
    writeRecord({1, 2}, 50000, 2 * kElementary + 1000, 1, marker);
    g->ChannelType[modMain::ChannelSlot(1)] = 3;
    modFile::BuildHeader(*g, modFile::Records());
    ASSERT_TRUE(modFile::SaveHeader(modFile::Records(), path));
    g->OtmetchickAuto = 1;
    open();
    // No view draws the speed: the layout's windows are closed.
    w->mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    ASSERT_FALSE(g->ViewSignalOpen);
    ASSERT_EQ(modMain::DetectChannelOtmetchick(*g), 1);
    g->WindowBegin = 1;
    g->WindowEnd = g->DataN;

    click("mnuViewBlockNext");
    EXPECT_EQ(speedShown(), QStringLiteral("300"));
    click("mnuViewBlockPrevious");
    EXPECT_EQ(speedShown(), QStringLiteral("150"));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
}
