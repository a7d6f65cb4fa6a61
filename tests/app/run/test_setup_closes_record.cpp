// The recording set-up's Apply over a record that lives in its file (a continuous record viewed at
// its last block, a record held in memory just opened from its file) closes that record whole and
// tells the user so once: no block bar, no block read, no time or file of the old record under the
// new rate, nothing of it written by Save or Export (read back by Python), and the next recording
// runs at the new rate, as its header read back by Python says. A record opened from its file holds
// nothing unsaved: F9 after File → Open asks nothing, while a measured record not saved is asked
// about.
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "QtPrinters.h"
#include "RunFixture.h"
#include "mainwin/ValueCopy.h"
#include "model/OpenViews.h"
#include "parameters/frmViewParameters.h"
#include "parameters/frmViewTable.h"
#include "signal/PanelBar.h"
#include "signal/frmViewSignal.h"
#include "files/modFile.h"
#include "mainwin/FileCommands.h"
#include "mainwin/Launchers.h"
#include "mainwin/RunRules.h"
#include "mainwin/StatusPanels.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "model/modStart.h"
#include "setup/frmSetupRec.h"

using namespace runtest;

namespace {

using Phase = modMain::RunState::Phase;

constexpr int64_t kElementary = modMain::DataNGlobal;
constexpr int kRate100k = 1;  // the rate sliders' position of 100,000 Hz
const QString kSerial = QStringLiteral("1402T00000171234");  // the simulated module's

const char* const kBlockItems[] = {"mnuViewBlockFirst", "mnuViewBlockPrevious", "mnuViewBlockNext",
                                   "mnuViewBlockLast",  "mnuViewBlockMin",      "mnuViewBlockMinus",
                                   "mnuViewBlockPlus",  "mnuViewBlockMax"};

int16_t sineCode(int c, int64_t n)
{
    return static_cast<int16_t>(std::lround(400.0 * c - 1000 + 2500 * std::sin(6.283185307179586 * n * (c + 1) / 2048)));
}

// An elapsed time as the time axis writes it: "H:mm:ss" and ".mmm" when the milliseconds are not 0.
QString elapsedText(double seconds)
{
    const auto ms = static_cast<int64_t>(std::llround(seconds * 1000));
    QString t = QStringLiteral("%1:%2:%3")
                    .arg(ms / 3600000)
                    .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
    if (ms % 1000 != 0) t += QStringLiteral(".%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    return t;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SetupClosesRecord : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        g->ReminderFileSave = true;
        w->files().SetFileDialog([this](const FileDialogRequest&) { return dialogAnswer; });
    }

    // 6 channels at 200 kHz: 2.6 elementary blocks and a frame cut short, opened and shown at its
    // last block.
    void continuousRecordAtItsLastBlock(const QString& name)
    {
        path = dir + u'/' + name + QStringLiteral(".qdl");
        writeContinuousRecord(path, {1, 2, 3, 4, 5, 6}, 200000, 2 * kElementary + 629145, 3, sineCode);
        open();
        ASSERT_EQ(g->SolidBlockN, 3);
        w->Click(QStringLiteral("mnuViewBlockLast"));
        ASSERT_EQ(blockText(), QStringLiteral("3 / 3"));
    }

    // A record held in memory of the same 6 channels, saved to its file and opened from it after the
    // data in memory had been marked unsaved (a measurement, an Apply of a set-up).
    void memoryRecordOpenedFromItsFile(const QString& name)
    {
        channels({1, 2, 3, 4, 5, 6});
        g->ModeRec = 1;
        g->FreqADC = 200000;
        g->FreqDesc = g->FreqDescR = 33333;
        g->DataN = 65536;
        for (int32_t f = 1; f <= g->DataN; ++f)
            for (int c = 1; c <= 6; ++c) g->DataSignal[modMain::FrameSlot(f, c)] = sineCode(c - 1, f - 1);
        path = dir + u'/' + name + QStringLiteral(".qdl");
        g->PathFileData = path;
        ASSERT_TRUE(modFile::SaveDataFile(*g));
        g->DataSave = false;
        w->context().events.notifySamplesReplaced();
        open();
    }

    void open()
    {
        g->PathFileData = path;
        ASSERT_TRUE(w->OpenFile());
    }

    // The recording set-up opened over the record: tab `tab` at the rate of slider position
    // `position`, a recording to "name" in the temporary folder, taken with `button`.
    void setUpRecording(int tab, int position, const QString& name, const char* button)
    {
        QPointer<frmSetupRec> d = new frmSetupRec(w->context(), w.get());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->SSTab->setCurrentIndex(tab);
        (tab == 0 ? d->sldFreqSolid : d->sldFreqCycle)->setValue(position);
        d->DirSolid->setText(dir);
        d->txtSolidFileName->setText(name);
        d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        if (d) d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // F9, `words` words from the module (none: F9 again before its first frame), F9.
    void measure(uint64_t words)
    {
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        if (words) feed(words);
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
    }

    // M made by the program's own commands: a measurement into memory of two runout channels
    // that fills its store, "Сохранить" under name, and "Открыть" of that file.
    void measuredRecordSavedAndOpened(const QString& name)
    {
        module("signal = ramp\nclock = virtual");
        streaming({1, 2}, 2048, 512);
        channels({1, 2}, 0);
        g->FreqDescR = 1000;
        measure(8 * 1024);
        if (HasFatalFailure()) return;
        path = dir + u'/' + name + QStringLiteral(".qdl");
        dialogAnswer = path;
        w->Click(QStringLiteral("mnuFileSave"));
        ASSERT_TRUE(QFile::exists(path));
        w->Click(QStringLiteral("mnuFileOpen"));
        ASSERT_EQ(g->PathFileData, path);
        ASSERT_TRUE(boxTexts().isEmpty());
    }

    // The signal window with its parameter line, the parameter table and the value window, open.
    void openValueViews()
    {
        w->showMaximized();
        w->menus().setChecked(QStringLiteral("mnuSignalStatusBarParameter"), true);
        for (const char* item : {"mnuViewSignal", "mnuViewTable", "mnuViewParameters"}) {
            ASSERT_TRUE(enabled(item)) << item;
            w->Click(QString::fromLatin1(item));
        }
        // The channel toolbar's choice of the active channel brings every open view to it.
        w->SelectActiveChannel(g->ActiveChannel);
        QCoreApplication::processEvents();
    }
    signalview::frmViewSignal& signalView()
    {
        auto* v = dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
        EXPECT_NE(v, nullptr);
        v->flushBuild();
        return *v;
    }
    // The parameter line's shown panels.
    QStringList parameterLine()
    {
        QStringList texts;
        signalview::PanelBar& bar = signalView().StatusBarParameter();
        for (int i = 1; i <= bar.count(); ++i)
            if (bar.panel(i)->isPanelShown()) texts << bar.panel(i)->text();
        return texts;
    }
    QString infoPanel(const char* key) { return signalView().StatusBar1().panel(QLatin1String(key))->text(); }
    // The value cells (from column 4) of the parameter table's rows.
    QStringList tableValues()
    {
        auto* t = dynamic_cast<parameters::frmViewTable*>(w->context().views.get(modMain::ViewKind::Table));
        if (!t) return {QStringLiteral("(no table)")};
        const parameters::TableGrid& grid = t->table().grid;
        QStringList values;
        for (int32_t r = 1; r < grid.rows; ++r)
            for (int32_t c = 4; c < grid.cols; ++c) values << grid.cell(r, c);
        return values;
    }
    QString valueWindowText()
    {
        auto* v =
            dynamic_cast<parameters::frmViewParameters*>(w->context().views.get(modMain::ViewKind::Parameters));
        return v ? v->shownText() : QStringLiteral("(no value window)");
    }
    // "Копировать значения": the clipboard's text afterwards.
    QString valueCopy()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        if (const mainwin::CommandHook* copy = w->registry().command(QStringLiteral("mnuSignalCopyData")))
            (*copy)(-1);
        return QGuiApplication::clipboard()->text();
    }

    QString blockText() const { return w->menus().txtBlock()->text(); }
    bool storeIsEmpty() const
    {
        const int16_t* s = g->DataSignal.data();
        return std::all_of(s, s + static_cast<size_t>(g->DataN) * modMain::ChannelsPerFrame,
                           [](int16_t v) { return v == 0; });
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (const platform::MessageRequest& r : boxes.shown) texts << r.text;
        boxes.shown.clear();
        return texts;
    }

    QString path;
    QString dialogAnswer;
};

TEST_F(SetupClosesRecord, ApplyClosesARecordOfAFileWholeAndTheNextRecordingRunsAtTheNewRate)
{
    const struct {
        const char* what;
        bool continuous;  // else a record held in memory
        int tab;
        const char* button;
    } cases[] = {
        {"a continuous record, Применить on the continuous tab", true, 0, "cmdApply"},
        {"a record held in memory, ОК on the continuous tab", false, 0, "cmdOK"},
        {"a continuous record, Применить on the cyclic tab", true, 1, "cmdApply"},
        {"a record held in memory, Применить on the cyclic tab", false, 1, "cmdApply"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString next = QStringLiteral("Next%1").arg(++n);
        if (c.continuous)
            continuousRecordAtItsLastBlock(QStringLiteral("Continuous%1").arg(n));
        else
            memoryRecordOpenedFromItsFile(QStringLiteral("Memory%1").arg(n));
        if (HasFatalFailure()) return;
        const QByteArray before = contents(path);
        ASSERT_FALSE(before.isEmpty());
        boxes.shown.clear();

        setUpRecording(c.tab, kRate100k, next, c.button);
        // Told once, and nothing asked: the record is its file.
        const platform::MessageRequest told = boxes.shown.empty() ? platform::MessageRequest{} : boxes.shown[0];
        EXPECT_EQ(boxTexts(), QStringList{setup::RecordClosedText});
        EXPECT_EQ(told.icon(), platform::MbInformation);
        ASSERT_EQ(g->FreqADC, 100000);
        const int32_t rate = 100000 / 6;
        EXPECT_EQ(g->FreqDesc, rate);

        // No continuous record is open: no block bar of it, no block command, none read.
        EXPECT_FALSE(modMain::ContinuousRecordOpen(*g));
        EXPECT_EQ(g->SolidChannelOnN, 0);
        EXPECT_EQ(blockText(), c.tab == 0 ? QStringLiteral("1") : QString());
        for (const char* item : kBlockItems) {
            EXPECT_FALSE(enabled(item)) << item;
            // Even run straight, a block command reads nothing of the file the record came from.
            if (const mainwin::CommandHook* command = w->registry().command(QString::fromLatin1(item))) (*command)(-1);
        }
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(g->SolidBlock, 1);
        EXPECT_EQ(g->SolidBlockScale, 1);
        EXPECT_EQ(g->FreqDesc, rate);
        EXPECT_TRUE(storeIsEmpty());

        // The empty store at the new rate, from its first sample; no file named.
        EXPECT_EQ(modMain::OutTimeSample(*g, 1, false), elapsedText(0));
        EXPECT_EQ(modMain::OutTimeSample(*g, g->DataN, false), elapsedText((g->DataN - 1.0) / rate));
        EXPECT_TRUE(g->PathFileData.isEmpty());
        EXPECT_TRUE(w->panels().panel(QStringLiteral("FileData"))->text().isEmpty());

        // The empty store is no record: Save and Export are off, and run all the same (the path
        // panel runs Save) they say so and write nothing; the old record's file stays as it was.
        EXPECT_FALSE(enabled("mnuFileSave"));
        EXPECT_FALSE(enabled("mnuFileExport"));
        dialogAnswer = dir + u'/' + next + QStringLiteral("-saved.qdl");
        w->files().Save();
        EXPECT_FALSE(QFile::exists(dialogAnswer));
        EXPECT_EQ(boxTexts(), QStringList{mainwin::NothingToSaveText});
        dialogAnswer = dir + u'/' + next + QStringLiteral("-export.wav");
        w->files().Export();
        EXPECT_FALSE(QFile::exists(dialogAnswer));
        EXPECT_EQ(boxTexts(), QStringList{mainwin::NothingToExportText});
        EXPECT_EQ(contents(path), before);

        // The next recording to a file runs at the new rate.
        if (c.tab != 0) continue;
        module("signal = ramp\nclock = virtual");
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring) << boxTexts().join(u'|').toStdString();
        feed(mainwin::RecordBlockWords(100000));
        tick();
        instantClock();
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        EXPECT_TRUE(boxTexts().isEmpty());
        // The library writes blocks of whole frames: 131,070 words of 6 channels.
        const int32_t words = mainwin::RecordBlockWords(100000) / 6 * 6;
        const Oracle o = oracle({QStringLiteral("record"), dir + u'/' + next + QStringLiteral(".qdl"),
                                 QStringLiteral("0,1,2,3,4,5"), QString::number(words),
                                 kSerial, QStringLiteral("100000"), next});
        ASSERT_EQ(o.code, 0) << o.err;
        // The new record's last block is shown: its first, unless a machine slow to take the stop
        // let the recording run on past a block.
        const int blocks = (std::stoi(o.out) + modMain::DataNGlobal - 1) / modMain::DataNGlobal;
        EXPECT_EQ(blockText(), blocks == 1 ? QStringLiteral("1") : QStringLiteral("%1 / %1").arg(blocks));
        EXPECT_TRUE(modMain::ContinuousRecordOpen(*g));
    }
}

// A record just opened from its file holds nothing unsaved: F9 asks nothing. A measured record not
// saved is asked about, by File → Open and by F9 alike.
TEST_F(SetupClosesRecord, FNineAsksNothingAfterFileOpenAndAsksAboutAMeasuredRecord)
{
    memoryRecordOpenedFromItsFile(QStringLiteral("Memory"));
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 2048, 512);
    g->FreqDescR = 1000;
    const QString question = modText::TextMessage(6);
    boxes.shown.clear();
    measure(4 * 1024);
    EXPECT_TRUE(boxTexts().isEmpty()) << "the record before came from its file";
    EXPECT_FALSE(g->DataSave);

    // File → Open over the measured record: asked; Yes opens.
    dialogAnswer = path;
    boxes.answers = {platform::MrYes};
    w->Click(QStringLiteral("mnuFileOpen"));
    EXPECT_EQ(boxTexts(), QStringList{question});
    ASSERT_EQ(g->PathFileData, path);
    ASSERT_EQ(g->DataN, 65536);

    streaming({1, 2}, 2048, 512);
    measure(4 * 1024);
    EXPECT_TRUE(boxTexts().isEmpty()) << "F9 right after File → Open";

    // The measured record is asked about; No keeps it and starts nothing.
    boxes.answers = {platform::MrNo};
    pressRecord();
    EXPECT_EQ(boxTexts(), QStringList{question});
    EXPECT_EQ(w->run().phase(), Phase::Idle);
}

// M saved and opened by the program; the recording set-up's Apply on the cyclic tab, then its OK on
// the continuous tab, each empty the store: no record. Save and Export are off and, run all the same
// (the path panel runs Save whatever the menu says), say there is nothing to write: no dialog, no
// question, and M stays byte for byte as it was whatever the answers would be. The parameter line,
// the table, the value window, the value copy and the signal window's "W:" and "N:" show no value.
// A measurement started and stopped before its first frame leaves the store as empty. Once a
// measurement has filled the store again, Save proposes no file of the closed record.
TEST_F(SetupClosesRecord, AfterTheCloseTheEmptyStoreIsNoRecord)
{
    measuredRecordSavedAndOpened(QStringLiteral("M"));
    if (HasFatalFailure()) return;
    const QByteArray m = contents(path);
    ASSERT_FALSE(m.isEmpty());
    openValueViews();
    if (HasFatalFailure()) return;
    // The record open shows its values.
    const QStringList line = parameterLine();
    ASSERT_EQ(line.size(), 3);
    EXPECT_FALSE(line[0].endsWith(u'?')) << line[0].toStdString();
    EXPECT_FALSE(line[2].endsWith(u'?')) << line[2].toStdString();
    EXPECT_FALSE(tableValues().join(QString()).isEmpty());
    EXPECT_FALSE(valueWindowText().isEmpty());
    EXPECT_TRUE(valueCopy().contains(QStringLiteral("\r\n")));
    EXPECT_EQ(infoPanel("SignalDataN"), QStringLiteral("N: 2048 "));

    std::vector<FileDialogRequest> dialogs;
    w->files().SetFileDialog([&](const FileDialogRequest& r) {
        dialogs.push_back(r);
        return dialogAnswer;
    });
    const QStringList noValues{QStringLiteral("ОУ (0-20Гц): ?"), QStringLiteral("1 гарм.: ?"),
                               QStringLiteral("Смещение: ?")};
    const auto expectNoRecord = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(enabled("mnuFileSave"));
        EXPECT_FALSE(enabled("mnuFileExport"));
        boxes.shown.clear();
        // Whatever a dialog or a question would be answered.
        for (int answer : {platform::MrOk, platform::MrCancel}) {
            boxes.answers = {answer, answer};
            dialogAnswer = path;
            w->files().Save();
            dialogAnswer = dir + QStringLiteral("/M.wav");
            w->files().Export();
            EXPECT_EQ(boxTexts(), (QStringList{mainwin::NothingToSaveText, mainwin::NothingToExportText}));
        }
        boxes.answers.clear();
        EXPECT_TRUE(dialogs.empty());
        dialogs.clear();
        EXPECT_EQ(contents(path), m);
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/M.wav")));
        EXPECT_EQ(parameterLine(), noValues);
        EXPECT_EQ(tableValues().join(QString()), QString());
        EXPECT_EQ(valueWindowText(), QString());
        EXPECT_EQ(valueCopy(), QStringLiteral("before"));
        EXPECT_EQ(boxTexts(), QStringList{mainwin::NothingToCopyText});
        EXPECT_EQ(infoPanel("Window"), QStringLiteral("W: - "));
        EXPECT_EQ(infoPanel("SignalDataN"), QStringLiteral("N: - "));
    };

    setUpRecording(1, kRate100k, QStringLiteral("Next"), "cmdApply");
    EXPECT_EQ(boxTexts(), QStringList{setup::RecordClosedText});
    expectNoRecord("the cyclic tab's Apply");

    // F9 and F9 again before the module delivered a frame.
    module("signal = ramp\nclock = virtual");
    measure(0);
    if (HasFatalFailure()) return;
    expectNoRecord("a measurement stopped before its first frame");

    setUpRecording(0, kRate100k, QStringLiteral("Next"), "cmdOK");
    EXPECT_TRUE(boxTexts().isEmpty());
    expectNoRecord("the continuous tab's OK");

    // A new record measured after the close: Save is offered again, in M's folder, with no file
    // of M's proposed to be written over.
    setUpRecording(1, kRate100k, QStringLiteral("Next"), "cmdOK");
    module("signal = ramp\nclock = virtual");
    measure(256 * 1024);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(enabled("mnuFileSave"));
    EXPECT_TRUE(enabled("mnuFileExport"));
    dialogAnswer.clear();
    w->files().Save();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].fileName, QString());
    EXPECT_EQ(QFileInfo(dialogs[0].folder).absoluteFilePath(), QFileInfo(dir).absoluteFilePath());
    EXPECT_EQ(contents(path), m);
    EXPECT_NE(parameterLine(), noValues);
}
