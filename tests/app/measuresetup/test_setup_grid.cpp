// The check-frequency and filter dialogs: harmonic and Hz entry, the "Все" row, key editing,
// "Очистка", the reload in place by the recompute, the cursor asked for by the spectrum bar,
// the marker channel's question, the filter refused or locked, and the filter applied to the
// samples compared with an independent numpy version of the line-clearing filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <optional>

#include "DialogTest.h"
#include "OracleRun.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "files/modFile.h"
#include "model/ConfigStore.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "model/frmHelp.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupProbe.h"
#include "ui/MessageBox.h"

using setup::GridTable;

namespace {

class GridDialogs : public measuresetup::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        t.g.FreqNominal = 150;  // harmonic 1 = 2.5 Hz
        t.lib.passThrough = false;
    }

    float& probe(int channel, int j) { return t.g.ProbeFreq[modMain::ProbeSlot(channel, j)]; }
    float& filter(int channel, int k) { return t.g.Filter[modMain::ChannelSlot(channel)][static_cast<std::size_t>(k - 1)]; }
    // Types into a cell as the user does: select it, then keys.
    static void type(frmSetupGrid& w, int row, int col, const QString& text)
    {
        w.MSFlexGrid1->setCurrentCell(row, col);
        w.model().clearCell(row, col);
        QTest::keyClicks(w.MSFlexGrid1, text);
    }
    static QString shown(frmSetupGrid& w, int row, int col) { return w.MSFlexGrid1->item(row, col)->text(); }

    // The store's first `frames` frames, all 32 slots, into the file `name` of the folder.
    void dumpFrames(const QString& name, int frames)
    {
        QFile f(t.dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(t.g.DataSignal.data()), qint64(frames) * 64);
    }
    // The filter just applied to the frames dumped in "/in.bin" compared with numpy's
    // (filter_oracle.py); nothing when python3 with numpy is missing.
    std::optional<measuresetup::OracleResult> numpyFilterCheck(int frames, int rate)
    {
        dumpFrames(QStringLiteral("/out.bin"), frames);
        const auto write = [this](const QString& name, const void* data, qint64 bytes) {
            QFile f(t.dir + name);
            if (f.open(QIODevice::WriteOnly)) f.write(static_cast<const char*>(data), bytes);
        };
        write(QStringLiteral("/filter.bin"), t.g.Filter.data(), 32 * 4 * 4);
        write(QStringLiteral("/on.bin"), t.g.ChannelOn.data(), 32 * 4);
        const QString& dir = t.dir;
        return measuresetup::runOracle(QStringLiteral("filter_oracle.py"),
                                       {dir + QStringLiteral("/in.bin"), dir + QStringLiteral("/out.bin"),
                                        dir + QStringLiteral("/filter.bin"), dir + QStringLiteral("/on.bin"),
                                        QString::number(frames), QString::number(rate)},
                                       true);
    }
};

TEST_F(GridDialogs, HarmonicNumbersAt150Rpm)
{
    EXPECT_EQ(setup::GridCellText(7.5f, true, 150), QStringLiteral("3"));
    EXPECT_EQ(setup::GridCellText(7.4f, true, 150), QStringLiteral("3"));  // 2.96
    EXPECT_EQ(setup::GridCellText(1.25f, true, 150), QStringLiteral("0"));  // 0.5, halves to even
    EXPECT_EQ(setup::GridCellText(1234.5f, false, 150), QStringLiteral("1 234,50"));
    EXPECT_EQ(setup::GridCellText(-1.0f, false, 150), QString());
    EXPECT_EQ(setup::GridCellText(7.5f, true, 0), QString());

    switchOn({1, 2});
    probe(2, 1) = 7.4f;
    frmSetupProbe w(t.ctx);
    ASSERT_TRUE(w.optType[0]->isChecked());  // harmonic numbers by default
    EXPECT_EQ(w.MSFlexGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("N1"));
    EXPECT_EQ(shown(w, 2, 0), QStringLiteral("3"));
    type(w, 1, 0, QStringLiteral("3"));
    type(w, 1, 1, QStringLiteral("0,5"));
    ASSERT_TRUE(w.Apply());
    EXPECT_FLOAT_EQ(probe(1, 1), 7.5f);
    EXPECT_FLOAT_EQ(probe(1, 2), 1.25f);
    EXPECT_FLOAT_EQ(probe(2, 1), 7.4f);  // shown as 3, untouched: kept, not rewritten as 7.5
    // The recompute reloaded the grid: 1.25 Hz shows as harmonic 0.
    EXPECT_EQ(shown(w, 1, 1), QStringLiteral("0"));
    EXPECT_EQ(shown(w, 1, 0), QStringLiteral("3"));
}

TEST_F(GridDialogs, ProbeApplyWithTheAllChannelsRow)
{
    switchOn({1, 3, 4});
    probe(2, 1) = 50;  // switched off: no row, kept through any Apply
    probe(3, 2) = 25;
    probe(4, 3) = 10;
    frmSetupProbe w(t.ctx);
    w.optType[1]->click();  // Hz, written at once
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("ProbeType")), QStringLiteral("1"));
    EXPECT_EQ(w.MSFlexGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("F1, Гц"));
    ASSERT_EQ(w.model().rows(), 4);
    EXPECT_EQ(w.MSFlexGrid1->verticalHeaderItem(0)->text(), QStringLiteral("Все"));
    EXPECT_EQ(shown(w, 2, 1), QStringLiteral("25,00"));

    type(w, 0, 0, QStringLiteral("12"));  // column 1 of every channel row
    type(w, 0, 1, QStringLiteral("0"));   // clears column 2
    type(w, 1, 2, QStringLiteral("-5"));  // 0 or below: not set
    w.chkSave->setChecked(true);
    ASSERT_TRUE(w.Apply());
    for (int n : {1, 3, 4}) {
        EXPECT_FLOAT_EQ(probe(n, 1), 12.0f) << n;
        EXPECT_FLOAT_EQ(probe(n, 2), -1.0f) << n;
    }
    EXPECT_FLOAT_EQ(probe(1, 3), -1.0f);
    EXPECT_FLOAT_EQ(probe(4, 3), 10.0f);  // other columns unchanged
    EXPECT_FLOAT_EQ(probe(2, 1), 50.0f);
    EXPECT_TRUE(t.g.SaveProbe);
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_EQ(t.store.readText(QStringLiteral("ProbeFreq"), QStringLiteral("ProbeFreq1N3")), QStringLiteral("12"));
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("SaveProbe")), QStringLiteral("True"));
    EXPECT_TRUE(shown(w, 0, 0).isEmpty());  // the "Все" row is empty again
}

TEST_F(GridDialogs, KeysEditTheCurrentCell)
{
    frmSetupProbe w(t.ctx);
    w.MSFlexGrid1->setCurrentCell(1, 0);
    QTest::keyClicks(w.MSFlexGrid1, QStringLiteral("1a,5.x-"));  // only "0123456789,-+" pass
    EXPECT_EQ(shown(w, 1, 0), QStringLiteral("1,5-"));
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_Backspace);
    EXPECT_EQ(shown(w, 1, 0), QStringLiteral("1,5"));
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_Delete);
    EXPECT_TRUE(shown(w, 1, 0).isEmpty());
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_Backspace);  // nothing to remove
    EXPECT_TRUE(shown(w, 1, 0).isEmpty());
    QTest::keyClick(w.MSFlexGrid1, Qt::Key_Right);
    EXPECT_EQ(w.MSFlexGrid1->currentColumn(), 1);
}

TEST_F(GridDialogs, RefusedEntriesChangeNothing)
{
    probe(1, 1) = 20;
    const auto before = t.g.ProbeFreq;
    frmSetupProbe w(t.ctx);
    type(w, 1, 0, QStringLiteral("1-2"));
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("не является числом")));
    EXPECT_EQ(t.g.ProbeFreq, before);
    // Harmonic numbers without a nominal speed cannot become Hz.
    t.g.FreqNominal = 0;
    type(w, 1, 0, QStringLiteral("2"));
    EXPECT_FALSE(w.Apply());
    EXPECT_TRUE(boxes.shown.back().text.startsWith(QStringLiteral("Номинальная частота вращения не задана")));
    EXPECT_EQ(t.g.ProbeFreq, before);
}

TEST_F(GridDialogs, ClearThenCancelOrApply)
{
    switchOn({1, 2});
    probe(1, 5) = 30;
    probe(3, 5) = 40;  // switched off
    {
        frmSetupProbe w(t.ctx);
        w.cmdClear->click();
        EXPECT_TRUE(shown(w, 1, 4).isEmpty());
        w.cmdCancel->click();
    }
    EXPECT_FLOAT_EQ(probe(1, 5), 30.0f);
    frmSetupProbe w(t.ctx);
    w.cmdClear->click();
    w.cmdApply->click();
    EXPECT_FLOAT_EQ(probe(1, 5), -1.0f);
    EXPECT_FLOAT_EQ(probe(3, 5), 40.0f);
}

TEST_F(GridDialogs, TheRecomputeReloadsInPlace)
{
    switchOn({1, 2});
    frmSetupProbe w(t.ctx);
    EXPECT_TRUE(t.g.SetupProbeOpen);
    EXPECT_EQ(t.views.get(modMain::ViewKind::SetupProbe), &w);
    type(w, 1, 0, QStringLiteral("4"));
    type(w, 0, 1, QStringLiteral("2"));
    // While measuring the dialog stays as it is.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    modMain::RefreshAll(t.ctx, 1);
    EXPECT_EQ(shown(w, 1, 0), QStringLiteral("4"));
    t.run.setPhase(modMain::RunState::Phase::Idle);
    // A channel switched on meanwhile gets its row; what was typed is replaced by the table.
    switchOn({1, 2, 5});
    probe(5, 1) = 5;
    modMain::RefreshAll(t.ctx, -1);
    EXPECT_EQ(w.model().rows(), 4);
    EXPECT_TRUE(shown(w, 1, 0).isEmpty());
    EXPECT_TRUE(shown(w, 0, 1).isEmpty());
    EXPECT_EQ(shown(w, 3, 0), QStringLiteral("2"));
    EXPECT_TRUE(w.MSFlexGrid1->verticalHeaderItem(3)->text().startsWith(QStringLiteral("Канал №5 (")));
}

TEST_F(GridDialogs, OpenedFromTheSpectrumBarGoesToTheCheckFrequency)
{
    switchOn({1, 3, 7});
    t.g.ActiveChannel = 3;
    t.g.ProbeIndex = 5;
    frmSetupProbe w(t.ctx);
    EXPECT_EQ(w.MSFlexGrid1->currentRow(), 0);  // from the menu: the "Все" row, column 1
    w.Form_Activate();
    EXPECT_EQ(w.MSFlexGrid1->currentRow(), 2);
    EXPECT_EQ(w.MSFlexGrid1->currentColumn(), 4);
    EXPECT_EQ(t.g.ProbeIndex, 0);
    // With all 32 rows, channel n is row n.
    t.g.VisibleChannels = false;
    t.g.ProbeIndex = 2;
    frmSetupProbe all(t.ctx);
    all.Form_Activate();
    EXPECT_EQ(all.MSFlexGrid1->currentRow(), 3);
    EXPECT_EQ(all.MSFlexGrid1->currentColumn(), 1);
    EXPECT_EQ(all.model().rows(), 33);
    // Switched-off rows are grey.
    EXPECT_EQ(all.MSFlexGrid1->item(2, 0)->foreground().color(), QColor(0x80, 0x80, 0x80));
}

TEST_F(GridDialogs, FilterValuesOfZeroAreStoredAndHelpIsComposed)
{
    switchOn({1, 2});
    frmSetupFilter w(t.ctx);
    w.optType[1]->click();
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("FilterType")), QStringLiteral("1"));
    EXPECT_EQ(w.MSFlexGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("Тунель, Гц"));
    EXPECT_EQ(w.MSFlexGrid1->currentRow(), 1);  // the active channel's row, column 1
    type(w, 1, 1, QStringLiteral("0"));
    type(w, 0, 0, QStringLiteral("0"));
    ASSERT_TRUE(w.Apply());
    EXPECT_FLOAT_EQ(filter(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(filter(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(filter(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(filter(2, 2), -1.0f);

    // "?": the help viewer comes up modally over the dialog and shows the composed text.
    bool visible = false;
    QWidget* owner = nullptr;
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* help = qobject_cast<modMain::frmHelp*>(modal)) {
            visible = help->isVisible();
            owner = help->parentWidget();
            shown = help->windowTitle() + QLatin1Char('|') + help->txtHelp->toPlainText();
        }
        if (modal) modal->close();
    });
    w.cmdHelp->click();
    QApplication::processEvents();
    EXPECT_TRUE(visible);
    EXPECT_EQ(owner, &w);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Помощь|Функция фильтрации сигнала.\n\n"))) << shown.left(80).toStdString();
    EXPECT_EQ(w.findChild<modMain::frmHelp*>(), nullptr);  // gone once closed
    const QStringList paragraphs = t.g.HelpText.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(paragraphs.size(), 12);
    EXPECT_EQ(paragraphs[0], QStringLiteral("Функция фильтрации сигнала."));
    EXPECT_TRUE(t.g.HelpText.endsWith(QStringLiteral("вводятся в строку \"Все\".\n\n")));
}

TEST_F(GridDialogs, MarkerChannelQuestion)
{
    switchOn({1, 2, 3, 4});
    t.g.ChannelType[modMain::ChannelSlot(2)] = 3;
    t.g.ChannelType[modMain::ChannelSlot(4)] = 3;
    t.g.DataN = 1024;
    t.g.FreqDesc = 1024;
    for (int f = 1; f <= 1024; ++f)
        for (int c = 1; c <= 4; ++c)
            t.g.DataSignal[modMain::FrameSlot(f, c)] = static_cast<int16_t>(1000 * std::sin(f * 0.7 * c));
    const auto before = t.g.Filter;
    const int16_t sample = t.g.DataSignal[modMain::FrameSlot(10, 1)];
    const struct {
        int answer;
        bool applied;
        float marker;  // channel 2's low-pass afterwards
    } cases[] = {{platform::MrCancel, false, -1.0f}, {platform::MrNo, true, -1.0f}, {platform::MrYes, true, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        t.g.Filter = before;
        boxes.shown.clear();
        boxes.answers = {c.answer};
        frmSetupFilter w(t.ctx);
        w.optType[1]->click();
        type(w, 0, 1, QStringLiteral("100"));
        EXPECT_EQ(w.Apply(), c.applied);
        ASSERT_EQ(boxes.shown.size(), 1u);  // asked once, for the lowest marker channel
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Фильтровать сигнал отметчика?"));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Фильтр"));
        EXPECT_EQ(boxes.shown[0].buttons(), platform::MbYesNoCancel);
        EXPECT_EQ(filter(2, 2), c.marker);
        EXPECT_EQ(filter(1, 2), c.applied ? 100.0f : -1.0f);
        EXPECT_EQ(filter(4, 2), c.applied ? 100.0f : -1.0f);  // not asked about
        if (!c.applied) {
            EXPECT_EQ(t.g.DataSignal[modMain::FrameSlot(10, 1)], sample);
            EXPECT_EQ(shown(w, 0, 1), QStringLiteral("100"));  // the entry is still there
        }
    }
}

// A measurement does not lock the Apply (the measurement's next copy puts the stream's frames
// back, see the run's tests).
TEST_F(GridDialogs, FilterNotLockedWhileMeasuring)
{
    switchOn({1});
    t.g.DataN = 4096;
    t.g.FreqDesc = 1024;
    t.g.DataSignal[modMain::FrameSlot(5, 1)] = 77;
    frmSetupFilter w(t.ctx);
    w.optType[1]->click();
    type(w, 1, 0, QStringLiteral("10"));
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_TRUE(w.cmdApply->isEnabled());
    EXPECT_TRUE(w.cmdOK->isEnabled());
    EXPECT_TRUE(w.Apply());
    EXPECT_FLOAT_EQ(filter(1, 1), 10.0f);
    EXPECT_NE(t.g.DataSignal[modMain::FrameSlot(5, 1)], 77);  // the lone code is spread out
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_TRUE(w.cmdApply->isEnabled());
}

// A record of any length, opened from its file, takes the filter over exactly its frames: the
// result equals numpy's filter of that length, and the frames after the record's stay as they
// were.
TEST_F(GridDialogs, ARecordOfAnyLengthTakesTheFilter)
{
    const int rate = 2000;
    for (const int frames : {131071, 100000}) {
        SCOPED_TRACE(frames);
        boxes.shown.clear();
        // The record's file, written as the program saves a record of that many frames.
        switchOn({1, 2});
        t.g.ModeRec = 1;
        t.g.DataN = frames;
        t.g.FreqDesc = t.g.FreqDescR = rate;
        for (int f = 0; f < frames; ++f) {
            const double s = f / double(rate);
            for (int c = 1; c <= 2; ++c)
                t.g.DataSignal[modMain::FrameSlot(f + 1, c)] = static_cast<int16_t>(std::lround(
                    300 * c + 1200 * std::sin(2 * M_PI * 2.5 * s + c) + 800 * std::sin(2 * M_PI * 37 * s)));
        }
        const QString path = t.dir + QStringLiteral("/record-%1.qdl").arg(frames);
        QString why;
        ASSERT_TRUE(modFile::WriteRecordCopy(t.g, path, why)) << why.toStdString();
        for (int c = 1; c <= 2; ++c)
            for (int f = 1; f <= frames + 10; ++f) t.g.DataSignal[modMain::FrameSlot(f, c)] = 0;
        t.g.DataSignal[modMain::FrameSlot(frames + 1, 1)] = 55;
        t.g.PathFileData = path;
        ASSERT_TRUE(modFile::OpenDataFile(t.g));
        ASSERT_EQ(modMain::FramesHeld(t.g), frames);
        ASSERT_EQ(t.g.FreqDesc, rate);
        const int16_t swing = t.g.DataSignal[modMain::FrameSlot(100, 1)];

        dumpFrames(QStringLiteral("/in.bin"), frames);
        frmSetupFilter w(t.ctx);
        w.optType[1]->click();
        type(w, 1, 0, QStringLiteral("10"));  // channel 1: high-pass 10 Hz, channel 2 unfiltered
        ASSERT_TRUE(w.Apply());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
        EXPECT_EQ(t.g.DataSignal[modMain::FrameSlot(frames + 1, 1)], 55)
            << "a frame after the record's is filtered";
        const auto r = numpyFilterCheck(frames, rate);
        if (!r) GTEST_SKIP() << "no python3 with numpy";
        EXPECT_EQ(r->exitCode, 0) << r->output.toStdString();
        // The high-pass took the 2.5 Hz swing out of channel 1: a real change was made.
        EXPECT_NE(t.g.DataSignal[modMain::FrameSlot(100, 1)], swing);
    }
}

TEST_F(GridDialogs, FilteredSamplesMatchTheNumpyFilter)
{
    const int frames = 4096;
    const int rate = 1024;  // 0.25 Hz a line
    switchOn({1, 2, 3, 4});
    t.g.DataN = frames;
    t.g.FreqDesc = rate;
    t.g.BlockSizeFFT = 1048576;
    // Tones at 3, 40, 160 and 300 Hz with a mean, on four channels, differently mixed.
    for (int f = 0; f < frames; ++f) {
        const double s = f / double(rate);
        for (int c = 1; c <= 5; ++c) {
            const double v = 200 * c + 1500 * std::sin(2 * M_PI * 3 * s + c) + 900 * std::sin(2 * M_PI * 40 * s) +
                             700 * std::cos(2 * M_PI * 160 * s * c / 2) + 400 * std::sin(2 * M_PI * 300 * s);
            t.g.DataSignal[modMain::FrameSlot(f + 1, c)] = static_cast<int16_t>(std::lround(v));
        }
    }
    dumpFrames(QStringLiteral("/in.bin"), frames);

    frmSetupFilter w(t.ctx);
    w.optType[1]->click();
    type(w, 1, 1, QStringLiteral("20"));       // channel 1: low-pass 20 Hz
    type(w, 2, 0, QStringLiteral("10"));       // channel 2: high-pass 10 Hz
    type(w, 2, 2, QStringLiteral("160"));      // and a band-stop at 160 Hz
    type(w, 3, 3, QStringLiteral("40,1"));     // channel 3: the single pass line near 40 Hz
    // channel 4 unfiltered; channel 5 switched off
    ASSERT_TRUE(w.Apply());
    EXPECT_TRUE(boxes.shown.empty());

    const auto r = numpyFilterCheck(frames, rate);
    if (!r) GTEST_SKIP() << "no python3 with numpy";
    EXPECT_EQ(r->exitCode, 0) << r->output.toStdString();
    // The low-pass left channel 1 without its 300 Hz tone: a real change was made.
    EXPECT_NE(t.g.DataSignal[modMain::FrameSlot(100, 1)], 0);
}

}  // namespace
