// A set-up changed while a record is open - a configuration saved with another rate, frame
// count, mode and channel set opened, the channel set changed in the channel set-up - is held for
// the next measurement: the record goes on being shown, computed, saved and exported as its file
// describes it (checked against an independent reading of the file with its own header, after
// each change and after every block command that follows), and the next measurement runs with
// the set-up the user chose. A start the module refuses leaves the record and the held set-up as
// they were; a start that takes a held channel set gives the new record its own channels.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "E140Simulator.h"
#include "Names.h"
#include "PaintedLabels.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/modFile.h"
#include "mainwin/ChannelToolbar.h"
#include "mainwin/FileCommands.h"
#include "mainwin/Launchers.h"
#include "mainwin/StatusPanels.h"
#include "model/ConfigStore.h"
#include "model/NextSetup.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "settings/KeyFile.h"
#include "setup/frmConfig.h"
#include "setup/frmSetupChannels.h"
#include "setup/frmSetupRec.h"
#include "signal/PanelBar.h"
#include "signal/ScaleLabels.h"
#include "signal/frmViewSignal.h"
#include "ui/InputDialogs.h"

using namespace runtest;

namespace {

constexpr int64_t kElementary = modMain::DataNGlobal;
constexpr double kTwoPi = 6.283185307179586;

// What the recording set-up and the channel set-up hold for a measurement.
struct SetupCase {
    int32_t mode, freqADC, freqDesc, dataN;
    std::vector<int> channels;
};

// A record held in memory: 5 channels at 19,275 frames a second, 131,072 frames, bound mode.
const SetupCase kMemory{2, 96375, 19275, 131072, {1, 2, 3, 4, 5}};
// A continuous record: 6 channels at 200 kHz (33,333.33 frames a second each).
const SetupCase kContinuous{0, 200000, 33333, 1048576, {1, 2, 3, 4, 5, 6}};

// The unit a record describes.
struct UnitCase {
    QString station;
    int32_t unit;
    QString mode, remark;
    int32_t poles, mains, turns;
    double nominal;
};

const UnitCase kUnit2{QStringLiteral("Волжская ГЭС"), 2, QStringLiteral("Холостой ход"),
                      QStringLiteral("Напор 22 м"), 40, 50, 17, 150.0};
const UnitCase kUnit19{QStringLiteral("Загорская ГАЭС"), 19, QStringLiteral("Насосный режим"),
                       QStringLiteral("Напор 98 м"), 24, 60, 36, 311.72};

enum class Kind { Memory, Continuous };

// Channel index 0 is a marker, one pulse every `revolution` frames; index 1 a sine of `hz`; the
// others sines of their own.
int16_t code(int c, int64_t n, double rate, int64_t revolution, double hz)
{
    if (c == 0) return n % revolution < 40 ? int16_t{3000} : int16_t{0};
    const double f = c == 1 ? hz : 7.0 * c;
    return static_cast<int16_t>(std::lround(300.0 * c + 2000 * std::sin(kTwoPi * f * static_cast<double>(n) / rate)));
}

QStringList indices(const std::vector<int>& numbers)
{
    QStringList out;
    for (int n : numbers) out << QString::number(n - 1);
    return out;
}

}  // namespace

class HeldSetupTest : public RunTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        w->files().SetFileDialog([this](const FileDialogRequest&) {
            return answers.empty() ? QString() : answers.takeFirst();
        });
        folder = dir + QStringLiteral("/Configs");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // The globals as the set-up dialogs leave them for a measurement of `s`.
    void setUpFor(const SetupCase& s)
    {
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) g->ChannelView[modMain::ChannelSlot(n)] = 0;
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) g->ChannelOn[modMain::ChannelSlot(n)] = 0;
        for (int n : s.channels) {
            const auto slot = modMain::ChannelSlot(n);
            g->ChannelOn[slot] = 1;
            g->ChannelView[slot] = n == 1 ? 0 : 1;  // the marker hidden: the sine is the first shown
            g->ChannelType[slot] = n == 1 ? 3 : 5;
            g->ChannelSens[slot] = 1;
            g->ChannelGain[slot] = 0;
        }
        modMain::AccountChannelOnN(*g);
        g->ActiveChannel = 2;
        g->ChannelDifferential = 0;
        g->ModeRec = s.mode;
        g->FreqADC = s.freqADC;
        g->FreqDesc = g->FreqDescR = s.freqDesc;
        g->DataN = s.dataN;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->OtmetchickAuto = 1;
        g->StatusFilterConst = true;
        g->Imposition = false;
        g->InitDirOpen = dir + u'/';
        g->SolidFileName = QStringLiteral("Next");
    }

    // A configuration saved with the set-up `s` in force.
    void saveConfiguration(const SetupCase& s, const QString& name)
    {
        setUpFor(s);
        modMain::SaveConfigReg(*g, *store);
        ASSERT_TRUE(platform::saveKey(*store, QString(), platform::configFilePath(folder, name)));
    }

    // The memory record "ГА-2 12.05.2026.qdl" (or `name`) of the set-up `s` and the unit `u`: a
    // marker at 150 rpm, a sine of 50 Hz. `channels` then changes the channel set-up the record is
    // saved with.
    void writeMemoryRecord(const SetupCase& s = kMemory, const UnitCase& u = kUnit2,
                           const QString& name = QStringLiteral("ГА-2 12.05.2026.qdl"),
                           const std::function<void()>& channels = {})
    {
        setUpFor(s);
        describe(u);
        if (channels) channels();
        for (int64_t n = 0; n < s.dataN; ++n)
            for (int c = 0; c < static_cast<int>(s.channels.size()); ++c)
                g->DataSignal[modMain::FrameSlot(static_cast<int32_t>(n + 1), c + 1)] =
                    code(c, n, s.freqDesc, static_cast<int64_t>(std::lround(s.freqDesc * 0.4)), 50);
        record = dir + u'/' + name;
        g->PathFileData = record;
        ASSERT_TRUE(modFile::SaveDataFile(*g));
    }

    // The unit a record is written with.
    void describe(const UnitCase& u)
    {
        g->StationName = u.station;
        g->UnitNumber = u.unit;
        g->ModeText = u.mode;
        g->RemarkText.fill(QString());
        g->RemarkText[0] = u.remark;
        g->Polus = u.poles;
        g->FreqSety = u.mains;
        g->NumberRotorRecord = u.turns;
        g->FreqNominal = u.nominal;
        g->FreqHarmonic1 = u.nominal / 60;
    }

    // The continuous record: 2.6 blocks, the last one short, and the start of a frame never
    // finished; a marker at 150 rpm, a sine of 120 Hz.
    void writeContinuousRecord()
    {
        setUpFor(kContinuous);
        record = dir + QStringLiteral("/Непрерывная.qdl");
        modFile::BuildHeader(*g, modFile::Records());
        ASSERT_TRUE(modFile::SaveHeader(modFile::Records(), record));
        const double rate = 200000.0 / 6;
        appendFrames(record, 2 * kElementary + 629145, [rate](int64_t n, std::vector<int16_t>& codes) {
            for (int c = 0; c < 6; ++c) codes.push_back(code(c, n, rate, 13333, 120));
        });
        appendFrames(record, 1, [](int64_t, std::vector<int16_t>& codes) { codes.insert(codes.end(), {5, 6, 7}); });
    }

    void open()
    {
        g->PathFileData = record;
        ASSERT_TRUE(w->OpenFile());
        w->launchWindow(names::frmViewSignal);
        view = dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
        ASSERT_NE(view, nullptr);
        view->resize(700, 500);
        view->FormResize();
    }

    // The memory record, or the continuous record at its last block, written and opened; `block`
    // is the block shown.
    void openAtLastBlock(bool memory, int& block)
    {
        if (memory)
            writeMemoryRecord();
        else
            writeContinuousRecord();
        open();
        block = 1;
        if (memory) return;
        ASSERT_EQ(g->SolidBlockN, 3);
        w->Click(QStringLiteral("mnuViewBlockLast"));
        block = 3;
        ASSERT_EQ(g->SolidBlock, 3);
    }

    // The record shown as its file describes it: the window and count texts, the time axis, the
    // speed and the spectrum's largest line, against the oracle's reading of the file; "" when
    // all agree.
    std::string shownAsTheFileSays(int block)
    {
        modMain::RefreshAll(w->context(), -1);
        w->context().lib.finishReading();
        scalelabels::DrawnLabels written;
        view->BuildSignal();
        view->flushBuild();
        const auto panel = [this](const char* key) { return view->StatusBar1().panel(QString::fromLatin1(key))->text(); };
        const int32_t lines = std::clamp(g->SpectrLineN, 0, modMain::DataNGlobal / 2);
        if (lines < 2) return "no spectrum";
        const auto peak = std::max_element(g->SpectrData.begin() + 1, g->SpectrData.begin() + lines);
        const double peakHz = static_cast<double>(peak - g->SpectrData.begin()) * g->StepDesc;
        const Oracle o = oracle(heldOracle(), {QStringLiteral("shown"), record, QString::number(block),
                                               QString::number(g->ActiveChannel - 1), QStringLiteral("0"),
                                               QString::number(peakHz, 'g', 17)});
        if (o.code != 0) return o.err;
        const QStringList want = QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts);
        std::string out;
        const auto same = [&out](const QString& got, const QString& expected, const char* what) {
            if (got != expected)
                out += std::string(what) + ": \"" + got.toStdString() + "\", the file's \"" + expected.toStdString() + "\"; ";
        };
        same(panel("Window"), want.value(0), "window");
        same(panel("SignalDataN"), want.value(1), "frames");
        same(speedShown(), want.value(2), "speed");
        const scalelabels::DrawnScale* times = testsupport::ScaleNamed(written.scales, QStringLiteral("time"));
        if (!times || times->texts.size() < 3) return out + "no time axis";
        QStringList labels;
        for (qsizetype i = 0; i < times->texts.size(); ++i)
            labels << times->texts[i] + u'@' + QString::number(times->ink[static_cast<size_t>(i)].left());
        const Oracle grid = oracle(heldOracle(), {QStringLiteral("grid"), record, QString::number(block),
                                                  QString::number(view->PixelsPerFrame(), 'g', 17), labels.join(u';')});
        if (grid.code != 0) out += grid.err;
        return out;
    }

    static QString heldOracle() { return QStringLiteral(HELD_SETUP_ORACLE); }

    // Block commands of the continuous record of the set-up `own`, one after the other: each
    // shows the block expected, as the file says and with the file's codes.
    struct BlockStep {
        const char* item;
        int block;
    };
    void blockCommandsShowTheFile(std::initializer_list<BlockStep> steps, const SetupCase& own)
    {
        for (const BlockStep& s : steps) {
            SCOPED_TRACE(s.item);
            w->Click(QString::fromLatin1(s.item));
            ASSERT_EQ(g->SolidBlock, s.block);
            EXPECT_EQ(shownAsTheFileSays(s.block), "");
            EXPECT_EQ(shownBlockAgrees(record, s.block, 1, indices(own.channels).join(u',')), "");
        }
    }

    // The channel set-up, its channel n's box clicked and applied.
    void toggleChannelInSetup(int n)
    {
        w->Click(QStringLiteral("mnuSetupChannels"));
        auto* d = qobject_cast<setup::frmSetupChannels*>(
            mainwin::FindWindow(names::frmSetupChannels, w.get(), w->mdiArea()));
        ASSERT_NE(d, nullptr);
        d->chkChannel[n]->click();
        d->cmdApply->click();
        d->close();
    }

    // The channel set-up's Apply marks the record unsaved although only the held set changed, so
    // that F9 asks whether to go on: yes. The question is not what these tests look at.
    void answerTheUnsavedDataQuestion() { boxes.answers = {platform::MrYes}; }
    void dropTheUnsavedDataQuestion()
    {
        std::erase_if(boxes.shown, [](const auto& b) { return b.text == modText::TextMessage(6); });
    }

    // Polling ticks until the run is idle again (the bound only catches a hang).
    // The new record's first frames: a measurement stopped before any leaves the record before.
    void untilTheFirstFrames()
    {
        QElapsedTimer waited;
        waited.start();
        while (run->counters().copies == 0 && waited.elapsed() < 5 * 60 * 1000) {  // only a hang
            tick();
            std::this_thread::yield();
        }
    }

    void tickUntilIdle()
    {
        QElapsedTimer waited;
        waited.start();
        while (w->run().phase() != modMain::RunState::Phase::Idle && waited.elapsed() < 5 * 60 * 1000) {
            tick();
            std::this_thread::yield();
        }
    }

    // The one box shown since the last look, told to be about the next measurement.
    std::string toldHeldForTheNextMeasurement()
    {
        std::string out;
        if (boxes.shown.size() != 1) out = std::to_string(boxes.shown.size()) + " boxes";
        for (const auto& b : boxes.shown)
            if (!b.text.contains(QStringLiteral("при следующем измерении"), Qt::CaseInsensitive)) out += " " + b.text.toStdString();
        boxes.shown.clear();
        return out;
    }

    QString record, folder;
    QStringList answers;
    signalview::frmViewSignal* view = nullptr;
};

// Loaded with a configuration of the other kind of record, then channel 3 switched off and
// channel 9 on in the channel set-up.
TEST_P(HeldSetupTest, TheOpenRecordStaysAsItsFileSaysAndTheNextMeasurementRunsWithTheSetupChosen)
{
    const bool memory = GetParam() == Kind::Memory;
    const SetupCase& own = memory ? kMemory : kContinuous;
    const SetupCase& other = memory ? kContinuous : kMemory;
    saveConfiguration(other, QStringLiteral("Другая"));
    int block = 1;
    openAtLastBlock(memory, block);
    if (HasFatalFailure()) return;
    boxes.shown.clear();
    ASSERT_EQ(shownAsTheFileSays(block), "");

    // The configuration.
    frmConfig configs(w->context(), nullptr, folder);
    const auto items = configs.lstConfig->findItems(QStringLiteral("Другая"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    configs.lstConfig->setCurrentItem(items.front());
    configs.Open();
    EXPECT_EQ(toldHeldForTheNextMeasurement(), "");
    EXPECT_EQ(shownAsTheFileSays(block), "");

    // The channel set-up shows the configuration's set; the change is held too.
    w->Click(QStringLiteral("mnuSetupChannels"));
    auto* d = qobject_cast<setup::frmSetupChannels*>(mainwin::FindWindow(names::frmSetupChannels, w.get(), w->mdiArea()));
    ASSERT_NE(d, nullptr);
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(d->chkChannel[n]->isChecked(), std::count(other.channels.begin(), other.channels.end(), n) == 1) << n;
    d->chkChannel[3]->click();
    d->chkChannel[9]->click();
    d->cmdApply->click();
    EXPECT_EQ(toldHeldForTheNextMeasurement(), "");
    EXPECT_FALSE(d->chkChannel[3]->isChecked());
    EXPECT_TRUE(d->chkChannel[9]->isChecked());
    d->close();
    EXPECT_EQ(shownAsTheFileSays(block), "");
    std::vector<int> chosen;
    for (int n : other.channels)
        if (n != 3) chosen.push_back(n);
    chosen.push_back(9);

    if (!memory) {
        blockCommandsShowTheFile({{"mnuViewBlockFirst", 1},
                                  {"mnuViewBlockNext", 2},
                                  {"mnuViewBlockNext", 3},
                                  {"mnuViewBlockPrevious", 2}},
                                 own);
        block = 2;
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

    // The settings keep the user's choice.
    QStringList keys = {QStringLiteral("Config/SignalDataN=%1").arg(other.dataN),
                        QStringLiteral("Config/FreqADC=%1").arg(other.freqADC),
                        QStringLiteral("Config/ModeRec=%1").arg(other.mode), QStringLiteral("Channel/Channel3=0"),
                        QStringLiteral("Channel/Channel9=1")};
    EXPECT_EQ(settingsCheck(keys), "");

    // Save and export: the record's frames under a header and a rate that describe them.
    if (memory) {
        const QString saved = dir + QStringLiteral("/Сохранённая.qdl");
        answers = {saved};
        w->Click(QStringLiteral("mnuFileSave"));
        const Oracle o = oracle(heldOracle(), {QStringLiteral("saved"), saved, record});
        EXPECT_EQ(o.code, 0) << o.err;
    } else {
        const qint64 size = QFileInfo(record).size();
        w->Click(QStringLiteral("mnuFileSave"));
        const Oracle o = oracle(heldOracle(), {QStringLiteral("header"), record});
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("0"), QStringLiteral("200000"), QStringLiteral("33333"),
                               QString::number(g->DataN), indices(own.channels).join(u',')}));
        EXPECT_EQ(QFileInfo(record).size(), size);
        EXPECT_EQ(shownBlockAgrees(record, block, 1, indices(own.channels).join(u',')), "");
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    const QString wav = dir + QStringLiteral("/Экспорт.wav");
    answers = {wav};
    w->Click(QStringLiteral("mnuFileExport"));
    const Oracle exported = oracle(heldOracle(), {QStringLiteral("wave"), wav, record, QString::number(block)});
    EXPECT_EQ(exported.code, 0) << exported.err;

    // The next measurement: the set-up chosen, on the module and in the record.
    module("signal = ramp\nclock = virtual");
    g->DataSave = true;
    pressRecord();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Measuring)
        << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    ASSERT_EQ(p.ChannelsQuantity, chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) EXPECT_EQ(p.ControlTable[i] & 31, chosen[i] - 1) << i;
    EXPECT_EQ(g->ModeRec, other.mode);
    EXPECT_EQ(g->DataN, other.dataN);
    if (other.mode == 0) EXPECT_DOUBLE_EQ(p.AdcRate, other.freqADC / 1000.0);
    EXPECT_FALSE(g->SetupHeld);
    instantClock();
    if (other.mode != 0) untilTheFirstFrames();
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Idle);
    if (other.mode == 0) {
        const Oracle o = oracle(heldOracle(), {QStringLiteral("header"), dir + QStringLiteral("/Next.qdl")});
        ASSERT_EQ(o.code, 0) << o.err;
        const QStringList h = QString::fromStdString(o.out).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(h.size(), 5);
        EXPECT_EQ(h[0], QStringLiteral("0"));
        EXPECT_EQ(h[1], QString::number(other.freqADC));
        EXPECT_EQ(h[4], indices(chosen).join(u','));
    } else {
        EXPECT_EQ(g->ChannelOnN, static_cast<int32_t>(chosen.size()));
    }
}

// The unit a record describes (station, unit, operating mode and its description, rotor poles,
// mains frequency, revolutions per cycle, nominal speed, first harmonic) is the record's own: a
// configuration saved while unit 19's record was open, opened over unit 2's memory record M,
// holds unit 19 for the next measurement and says so, with the ADC rate that measurement runs
// at; M goes on being shown and is saved as unit 2's, and the next measurement is unit 19's.
TEST_F(HeldSetupTest, AConfigurationNamesTheUnitOfTheNextMeasurementNotOfTheRecordOnScreen)
{
    // Unit 19: bound mode, 6 channels at 19,275 frames a second, so the ADC runs at 115,650 Hz;
    // FreqADC keeps the cyclic slider's 32,000 Hz.
    const SetupCase bound6{2, 32000, 19275, 131072, {1, 2, 3, 4, 5, 6}};
    writeMemoryRecord(bound6, kUnit19, QStringLiteral("ГА-19.qdl"));
    const QString unit19 = record;
    writeMemoryRecord(kMemory, kUnit2);
    const QString m = record;

    record = unit19;
    open();
    platform::setInputBoxHook(
        [](const platform::InputRequest&) { return std::optional<QString>(QStringLiteral("ГА-19")); });
    frmConfig configs(w->context(), nullptr, folder);
    configs.Save();
    platform::setInputBoxHook({});
    ASSERT_EQ(configs.lstConfig->count(), 1);

    record = m;
    open();
    modMain::RefreshAll(w->context(), -1);
    const QString speed = w->panels().panel(QStringLiteral("FreqRotor"))->text();
    EXPECT_TRUE(speed.startsWith(QStringLiteral("150 об/мин; 2,5 Гц; 100 %"))) << speed.toStdString();
    boxes.shown.clear();
    configs.lstConfig->setCurrentRow(0);
    configs.Open();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString told = boxes.shown[0].text;
    boxes.shown.clear();
    for (const char* part : {"при следующем измерении", "частота АЦП 115650 Гц", "станция \"Загорская ГАЭС\"",
                             "гидроагрегат № 19", "режим работы \"Насосный режим\"", "описание режима",
                             "число полюсов ротора 24", "частота сети 60 Гц",
                             "число оборотов цикла записи 36", "номинальная частота вращения 311,72 об/мин"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(part), Qt::CaseInsensitive))
            << part << " in " << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("32000"))) << told.toStdString();

    // M is shown and saved as unit 2's.
    EXPECT_EQ(shownAsTheFileSays(1), "");
    EXPECT_EQ(w->panels().panel(QStringLiteral("FreqRotor"))->text(), speed);
    const QString saved = dir + QStringLiteral("/ГА-2 сохранённая.qdl");
    answers = {saved};
    w->Click(QStringLiteral("mnuFileSave"));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    const Oracle same = oracle(heldOracle(), {QStringLiteral("saved"), saved, m});
    EXPECT_EQ(same.code, 0) << same.err;
    const auto unitOf = [this](const QString& file) {
        const Oracle o = oracle(heldOracle(), {QStringLiteral("unit"), file});
        EXPECT_EQ(o.code, 0) << o.err;
        return o.out;
    };
    EXPECT_EQ(unitOf(saved), unitOf(m));
    // The settings hold the next measurement's unit.
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Agregat=19"), QStringLiteral("Config/Polus=24"),
                             QStringLiteral("Config/FreqSety=60")}),
              "");

    // The next measurement: unit 19, with the module at the rate the message named.
    module("signal = ramp\nclock = virtual");
    pressRecord();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Measuring)
        << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    EXPECT_EQ(p.ChannelsQuantity, 6);
    EXPECT_DOUBLE_EQ(p.AdcRate, 115.65);
    instantClock();
    untilTheFirstFrames();
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Idle);
    const QString next = dir + QStringLiteral("/ГА-19 новая.qdl");
    answers = {next};
    w->Click(QStringLiteral("mnuFileSave"));
    ASSERT_TRUE(QFileInfo::exists(next));
    EXPECT_EQ(unitOf(next), unitOf(unit19));
}

// A channel set-up Apply whose change is only held for the next measurement leaves the record
// just opened as it was saved: F9 starts without asking to save it. One that changes the record
// (a sensitivity) makes it unsaved, and F9 asks.
TEST_F(HeldSetupTest, AChannelChangeHeldForTheNextMeasurementLeavesTheRecordSaved)
{
    const struct {
        const char* change;
        bool asked;
    } cases[] = {{"sensitivity of channel 2", true}, {"channel 3 off", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        writeMemoryRecord();
        open();
        w->Click(QStringLiteral("mnuSetupChannels"));
        auto* d = qobject_cast<setup::frmSetupChannels*>(
            mainwin::FindWindow(names::frmSetupChannels, w.get(), w->mdiArea()));
        ASSERT_NE(d, nullptr);
        if (c.asked)
            d->txtKu[2]->setText(QStringLiteral("2,5"));
        else
            d->chkChannel[3]->click();
        boxes.shown.clear();
        d->cmdApply->click();
        d->close();
        EXPECT_EQ(boxes.shown.size(), c.asked ? 0u : 1u);  // the held change is told
        boxes.shown.clear();
        module("signal = ramp\nclock = virtual");
        boxes.answers = {platform::MrNo};
        pressRecord();
        const bool asked = !boxes.shown.empty() && boxes.shown[0].text == modText::TextMessage(6);
        EXPECT_EQ(asked, c.asked);
        if (w->run().phase() == modMain::RunState::Phase::Measuring) {
            instantClock();
            pressRecord();
            tick();
        }
        boxes.shown.clear();
        boxes.answers.clear();
    }
}

// The module refuses to start (START_ADC fails in the library's thread, after the start has
// returned): F9, and F9 twice before a frame could arrive, with and without a channel change held
// for the next measurement. Each says so and leaves the record as it was: shown as its file says
// at its block, its blocks, Save (the date too) and Export as before, the held change still held,
// and no file of the start in the folder.
TEST_P(HeldSetupTest, AStartTheModuleRefusesLeavesTheRecordAsItWas)
{
    const bool memory = GetParam() == Kind::Memory;
    const SetupCase& own = memory ? kMemory : kContinuous;
    int block = 1;
    openAtLastBlock(memory, block);
    if (HasFatalFailure()) return;
    // The record as opened, for the comparison after Save (which rewrites a continuous record's
    // header in place).
    const QString asOpened = dir + QStringLiteral("/Как открыта.qdl");
    ASSERT_TRUE(QFile::copy(record, asOpened));
    boxes.shown.clear();
    module("fail = start\nsignal = ramp\nclock = virtual");

    const struct {
        const char* name;
        bool held;
        int presses;
    } cases[] = {{"F9", false, 1},
                 {"F9 F9 before a frame", false, 2},
                 {"F9 with a channel change held", true, 1},
                 {"F9 F9 with a channel change held", true, 2}};
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.held && !g->SetupHeld) {
            toggleChannelInSetup(3);
            ASSERT_EQ(toldHeldForTheNextMeasurement(), "");
        }
        const QStringList filesBefore = QDir(dir).entryList(QDir::Files);
        const QString pathBefore = g->PathFileData;
        answerTheUnsavedDataQuestion();
        for (int p = 0; p < c.presses; ++p) pressRecord();
        tickUntilIdle();
        ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Idle);
        dropTheUnsavedDataQuestion();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Ошибка: 33"));  // the thread's START_ADC
        boxes.shown.clear();
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), filesBefore);
        EXPECT_EQ(g->SetupHeld, c.held);
        EXPECT_EQ(g->PathFileData, pathBefore);
        EXPECT_EQ(shownAsTheFileSays(block), "");

        if (!memory) blockCommandsShowTheFile({{"mnuViewBlockFirst", 1}, {"mnuViewBlockLast", 3}}, own);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

        // Save: under a new name a record held in memory, in place a continuous record's header.
        const QString saved = memory ? dir + QStringLiteral("/Сохранённая %1.qdl").arg(++saves) : record;
        answers = {saved};
        w->Click(QStringLiteral("mnuFileSave"));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
        const Oracle o = oracle(heldOracle(), {QStringLiteral("saved"), saved, asOpened});
        EXPECT_EQ(o.code, 0) << o.err;
        const QString wav = dir + QStringLiteral("/Экспорт %1.wav").arg(QString::fromLatin1(c.name));
        answers = {wav};
        w->Click(QStringLiteral("mnuFileExport"));
        const Oracle exported =
            oracle(heldOracle(), {QStringLiteral("wave"), wav, asOpened, QString::number(block)});
        EXPECT_EQ(exported.code, 0) << exported.err;
    }
}

// A record of channels 1-5 with channel 4 (a displacement probe) active and alone shown, opened;
// the channel set-up switches channel 4 off for the next measurement.
class ActiveChannelTest : public HeldSetupTest {
protected:
    void openAndHoldWithoutTheActiveChannel()
    {
        writeMemoryRecord(kMemory, kUnit2, QStringLiteral("ГА-2 12.05.2026.qdl"), [this] {
            const int32_t types[] = {6, 5, 5, 1, 3};  // pressure, voltage, voltage, displacement, marker
            for (int n = 1; n <= 5; ++n) g->ChannelType[modMain::ChannelSlot(n)] = types[n - 1];
            g->ChannelView.fill(0);
            g->ChannelView[modMain::ChannelSlot(4)] = 1;
            g->ActiveChannel = 4;
        });
        open();
        ASSERT_EQ(g->ActiveChannel, 4);
        toggleChannelInSetup(4);
        ASSERT_EQ(toldHeldForTheNextMeasurement(), "");
        ASSERT_EQ(g->ActiveChannel, 4);  // the record on screen is still the one of channels 1-5
    }

    // The record now on screen has channels 1, 2, 3 and 5: none of them was shown, so its first is
    // active, on the toolbar, in the status bar and in the settings, and the toolbar offers no 4.
    void expectTheNewRecordsChannels()
    {
        mainwin::ChannelToolbar& bar = w->channelToolbar();
        EXPECT_FALSE(bar.channelButton(4)->isEnabled());
        EXPECT_FALSE(bar.channelButton(4)->isChecked());
        for (int n : {1, 2, 3, 5}) EXPECT_TRUE(bar.channelButton(n)->isEnabled()) << n;
        EXPECT_EQ(g->ActiveChannel, 1);
        EXPECT_TRUE(bar.channelButton(1)->isChecked());
        EXPECT_EQ(w->panels().panel(QStringLiteral("Type"))->text().trimmed(), QStringLiteral("Давление"));
        EXPECT_EQ(settingsCheck({QStringLiteral("Config/FirstChannelActive=1"),
                                 QStringLiteral("Channel/Active4=0"), QStringLiteral("Channel/Active1=1")}),
                  "");
    }
};

// F9 starts the measurement, F9 stops it: the new record's channels are its own, the saved header
// names one of them active, and the parameter line shows the active channel's values over the
// new record's frames, as the independent reader works them out from the saved file.
TEST_P(ActiveChannelTest, AStartWithoutTheActiveChannelMakesOneOfTheNewRecordsActive)
{
    openAndHoldWithoutTheActiveChannel();
    if (HasFatalFailure()) return;
    module("signal = ramp\nclock = virtual");
    answerTheUnsavedDataQuestion();
    pressRecord();
    dropTheUnsavedDataQuestion();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Measuring)
        << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
    for (int b = 0; b < 20; ++b) feed(32768);  // more than the 131,072 frames of 4 channels
    tick();
    instantClock();
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), modMain::RunState::Phase::Idle);
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    expectTheNewRecordsChannels();

    modMain::RefreshAll(w->context(), -1);
    w->context().lib.finishReading();
    view->flushBuild();
    QStringList texts;
    for (int i = 1; i <= 5; ++i) texts << view->StatusBarParameter().panel(i)->text();
    const QString saved = dir + QStringLiteral("/Новая.qdl");
    answers = {saved};
    w->Click(QStringLiteral("mnuFileSave"));
    const Oracle o = oracle(heldOracle(), {QStringLiteral("levels"), saved, QString::number(g->WindowBegin),
                                           QString::number(g->WindowEnd),
                                           QString::number(g->DimensionDivisor), texts.join(u';')});
    EXPECT_EQ(o.code, 0) << o.err << texts.join(u'|').toStdString();
}

// The recording set-up's Apply on the cyclic tab takes the held set-up at once: the same.
TEST_P(ActiveChannelTest, TheRecordingSetupsApplyWithoutTheActiveChannelMakesOneOfTheNewRecordsActive)
{
    openAndHoldWithoutTheActiveChannel();
    if (HasFatalFailure()) return;
    answerTheUnsavedDataQuestion();
    QPointer<frmSetupRec> d = new frmSetupRec(w->context(), w.get());
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->SSTab->setCurrentIndex(1);
    d->cmdApply->click();
    if (d) d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dropTheUnsavedDataQuestion();
    EXPECT_FALSE(g->SetupHeld);
    expectTheNewRecordsChannels();
}

INSTANTIATE_TEST_SUITE_P(MemoryRecord, ActiveChannelTest, ::testing::Values(Kind::Memory));

INSTANTIATE_TEST_SUITE_P(RecordKinds, HeldSetupTest, ::testing::Values(Kind::Memory, Kind::Continuous),
                         [](const ::testing::TestParamInfo<Kind>& i) {
                             return i.param == Kind::Memory ? std::string("Memory") : std::string("Continuous");
                         });
