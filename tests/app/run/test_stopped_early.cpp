// A measurement into memory stopped before its store filled holds the frames measured: the
// window, the spectrum and the saved file cover them alone (an independent reader checks every
// frame of the file against the simulated module's signals and numpy's spectrum line), and the
// file's channels import back into it; a store that filled, or scrolled on, holds its whole
// length.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <bit>
#include <cmath>

#include "Names.h"
#include "RunFixture.h"
#include "analysis/frmViewSpectr.h"
#include "files/frmImport.h"
#include "mainwin/FileCommands.h"
#include "model/RunState.h"

using namespace runtest;

namespace {

using Phase = modMain::RunState::Phase;

TEST_F(RunTest, AStopBeforeTheStoreFilledKeepsTheFramesMeasured)
{
    // Fresh settings: every channel at 2677 frames a second into a store of 32,768 frames.
    ASSERT_EQ(g->ModeRec, 1);
    ASSERT_EQ(g->DataN, 32768);
    ASSERT_EQ(g->FreqDescR, 2677);
    ASSERT_EQ(g->ChannelOnN, 32);
    const int32_t block = g->BufferRefreshN;
    ASSERT_TRUE(block > 0 && std::has_single_bit(static_cast<uint32_t>(block))) << block;
    // Channel 2 carries a sine of one period a block: whole periods in any number of blocks and
    // in every power of two of frames from a block on; the others carry the ramp.
    const double hz = 2677.0 / block;
    const QString sine = QStringLiteral("1:%1:1280").arg(hz, 0, 'g', 17);
    module("signal = ramp\nclock = virtual\nsine = " + sine.toStdString());
    g->ActiveChannel = 2;
    w->launchWindow(names::frmViewSpectr);
    auto* spectr = w->findChild<spectrview::frmViewSpectr*>();
    ASSERT_NE(spectr, nullptr);
    QString channels;
    for (int c = 0; c < 32; ++c) channels += (c ? QStringLiteral(",") : QString()) + QString::number(c);

    const int32_t whole = g->DataN / block;
    const int32_t fiveSeconds = (5 * 2677 + block - 1) / block;
    const struct {
        const char* name;
        int32_t blocks;  // delivered before the stop
        int32_t held;    // frames the record holds
        int32_t first;   // the module's frame of the record's first
    } cases[] = {{"stopped after 5 s", fiveSeconds, fiveSeconds * block, 0},
                 {"one block short", whole - 1, (whole - 1) * block, 0},
                 {"filled", whole, g->DataN, 0},
                 {"scrolled on", whole + 3, g->DataN, 3 * block}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        for (int32_t b = 0; b < c.blocks; ++b) {
            feed(static_cast<uint64_t>(block) * 32);
            tick();
        }
        ASSERT_EQ(run->counters().framesDelivered, static_cast<int64_t>(c.blocks) * block);
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

        EXPECT_EQ(modMain::FramesHeld(*g), c.held);
        EXPECT_EQ(g->WindowBegin, 1);
        EXPECT_EQ(g->WindowEnd, c.held);
        const spectrview::SpectrCurve& curve = spectr->curve();
        ASSERT_EQ(curve.channel, 2);
        ASSERT_GT(curve.stepDesc, 0);
        const auto line = static_cast<int32_t>(std::lround(hz / curve.stepDesc));
        ASSERT_NEAR(line * curve.stepDesc, hz, 1e-9 * hz) << "no line at the sine's frequency";
        ASSERT_TRUE(line >= 1 && line <= static_cast<int32_t>(curve.amplitude.size()));

        const QString path = dir + QStringLiteral("/stopped-%1.qdl").arg(c.blocks);
        w->files().SetFileDialog([path](const FileDialogRequest&) { return path; });
        w->Click(QStringLiteral("mnuFileSave"));
        ASSERT_TRUE(QFileInfo::exists(path));
        const Oracle o =
            oracle(QFileInfo(QStringLiteral(RUN_ORACLE)).dir().filePath(QStringLiteral("measured_oracle.py")),
                   {path, channels, QString::number(c.held), QString::number(c.first), sine,
                    QString::number(curve.amplitude[static_cast<size_t>(line - 1)], 'g', 17)});
        EXPECT_EQ(o.code, 0) << o.err << o.out;

        // The saved record's channels import into the record in memory: the frame counts match.
        boxes.answers = {platform::MrYes};
        files::frmImport import(w->context(), nullptr, [path] { return path; });
        import.OpenSource();
        EXPECT_TRUE(import.cmdOK->isEnabled())
            << (boxes.shown.empty() ? "" : boxes.shown.back().text.toStdString());
        boxes.shown.clear();
    }
}

}  // namespace
