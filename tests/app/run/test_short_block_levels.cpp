// The values of a short block (the last block of a continuous record, a record shorter than one
// block) are computed over the frames it holds: the band levels, the overall level and the offset
// in the parameter line, the parameter table and the folder protocol are those of a full block of
// the same steady signal, and a filter works on the frames present only, keeping their mean as an
// independent Python reading of the file gives it and filtering them as numpy filters exactly that
// many frames, with the waiting notice on the screen while it works.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Names.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/modFile.h"
#include "model/OpenViews.h"
#include "model/Refresh.h"
#include "parameters/ParameterLineView.h"
#include "parameters/frmViewTable.h"
#include "reports/FolderProtocol.h"
#include "reports/ReportRun.h"
#include "setup/frmSetupProbe.h"
#include "signal/frmViewSignal.h"

using namespace runtest;

namespace {

constexpr int64_t kElementary = modMain::DataNGlobal;
constexpr int32_t kFreqAdc = 3 * 16384;  // three channels: 16,384 frames a second each
constexpr double kRate = 16384;
constexpr int64_t kTurn = 8192;  // frames of one revolution (2 a second): whole cycles of both tones

// Channels 1 (runout) and 2 (vibration displacement): 1757 codes, 240 codes at 10 Hz and 120
// codes at 100 Hz; channel 3: the marker, one pulse a revolution.
int16_t code(int channel, int64_t n)
{
    if (channel == 3) return static_cast<int16_t>(n % kTurn < 200 ? 4000 : 0);
    const double t = static_cast<double>(n) / kRate;
    return static_cast<int16_t>(
        std::lround(1757 + 240 * std::sin(2 * M_PI * 10 * t) + 120 * std::sin(2 * M_PI * 100 * t)));
}

// Every number of a text as the program writes it ("1 234", "-5", "2,5").
std::vector<double> numbersIn(const QString& text)
{
    std::vector<double> out;
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?: [0-9]{3})*(?:,[0-9]+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        QString n = it.next().captured(0);
        n.remove(u' ').replace(u',', u'.');
        out.push_back(n.toDouble());
    }
    return out;
}

// What the user reads of one channel, by the name of each value.
using Reading = std::map<std::string, std::vector<double>>;

// The waiting notice as the user sees it: each time the bubble is shown, painted or hidden, and
// whether the samples were filtered by then.
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(std::function<bool()> filtered) : filtered_(std::move(filtered))
    {
        qApp->installEventFilter(this);
    }
    ~NoticeWatch() override { qApp->removeEventFilter(this); }

    struct Sight {
        QEvent::Type type;
        bool filtered;
    };
    std::vector<Sight> seen;
    bool saw(QEvent::Type type, bool filtered) const
    {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Sight& s) { return s.type == type && s.filtered == filtered; });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::Show || t == QEvent::Paint || t == QEvent::Hide) && object->isWidgetType() &&
            object->objectName() == QStringLiteral("frmWarning"))
            seen.push_back({t, filtered_()});
        return false;
    }

private:
    std::function<bool()> filtered_;
};

}  // namespace

class ShortBlockLevels : public RunTest {
protected:
    // A continuous record of `frames` whole frames of the three channels and, behind them, the
    // first code of a frame the recording never finished.
    QString writeRecord(const QString& name, int64_t frames)
    {
        channels({1, 2, 3});
        g->ChannelType[0] = 0;
        g->ChannelType[1] = 1;
        g->ChannelType[2] = 3;
        for (int c = 0; c < 3; ++c) g->ChannelSens[static_cast<size_t>(c)] = 1;
        g->ModeRec = 0;
        g->FreqADC = kFreqAdc;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->Imposition = false;
        const QString path = folder() + u'/' + name;
        modFile::BuildHeader(*g, modFile::Records());
        EXPECT_TRUE(modFile::SaveHeader(modFile::Records(), path));
        appendFrames(path, frames, [](int64_t n, std::vector<int16_t>& codes) {
            for (int c = 1; c <= 3; ++c) codes.push_back(code(c, n));
        });
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::Append));
        const int16_t broken = 30000;
        f.write(reinterpret_cast<const char*>(&broken), 2);
        return path;
    }

    // The records' own folder: the folder protocol takes every record in it.
    QString folder()
    {
        const QString f = dir + QStringLiteral("/records");
        QDir().mkpath(f);
        return f;
    }

    void open(const QString& path)
    {
        g->PathFileData = path;
        ASSERT_TRUE(w->OpenFile());
        g->OtmetchickAuto = 1;
        g->StatusFilterConst = true;
        g->SignalParameterMax = true;
        for (size_t c = 0; c < 3; ++c) g->ChannelView[c] = 1;  // the table lists the shown channels
    }

    signalview::frmViewSignal* signal() const
    {
        return dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
    }
    parameters::frmViewTable* table() const
    {
        return dynamic_cast<parameters::frmViewTable*>(w->context().views.get(modMain::ViewKind::Table));
    }

    // The parameter line's and the table's values of channel `active` after a recompute with it
    // active: the levels of the runout or displacement channel and the runout channel's offset.
    Reading read(int32_t active)
    {
        g->ActiveChannel = active;
        modMain::RefreshAll(w->context(), -1);
        EXPECT_GE(g->OtmetchickN, 4) << "the marker's pulses are not found";
        Reading r;
        const parameters::ParameterLine& line = parameters::ParameterLineOf(*signal())->line();
        static const QStringList lineLabels{QStringLiteral("ОУ (0-20Гц): "), QStringLiteral("Смещение: "),
                                            QStringLiteral("ОУ (0-200Гц): "), QStringLiteral("0-1Гц: "),
                                            QStringLiteral("1-30Гц: "), QStringLiteral("30-200Гц: ")};
        for (int i = 0; i < line.shown; ++i) {
            const QString& text = line.panels[static_cast<size_t>(i)].text;
            for (const QString& label : lineLabels)
                if (text.startsWith(label)) r["line " + label.trimmed().toStdString()] = numbersIn(text.mid(label.size()));
        }
        if (!table()) w->launchWindow(names::frmViewTable);
        EXPECT_NE(table(), nullptr);
        if (!table()) return r;
        table()->BuildData();
        const parameters::TableGrid& grid = table()->table().grid;
        EXPECT_EQ(grid.rows, 2);  // the one channel of the type
        for (int c = 0; c < grid.cols && grid.rows == 2; ++c) {
            const QString caption = grid.cell(0, c);
            if (caption.contains(QStringLiteral("Гц")) || caption.startsWith(QStringLiteral("Смещение")))
                r["table " + caption.toStdString()] = numbersIn(grid.cell(1, c));
        }
        return r;
    }

    // Each value of `got` within 2 % of the same value of `full`; the band below 1 Hz, which the
    // steady signal leaves nearly empty, within 2 % of the overall level (about 900 µm).
    static void expectLike(const Reading& got, const Reading& full)
    {
        ASSERT_FALSE(full.empty());
        for (const auto& [name, values] : full) {
            SCOPED_TRACE(name);
            const auto it = got.find(name);
            ASSERT_NE(it, got.end()) << "not shown";
            ASSERT_EQ(it->second.size(), values.size());
            const bool nearlyEmpty = name.find("0-1") != std::string::npos;
            for (size_t k = 0; k < values.size(); ++k)
                EXPECT_NEAR(it->second[k], values[k], nearlyEmpty ? 0.02 * 900 : 0.02 * std::fabs(values[k]));
        }
    }

    // The offset of the runout channel as Python reads it from the frames the shown block holds.
    double pythonOffset(const QString& path, int block)
    {
        const Oracle o = oracle(QStringList{QStringLiteral("present"), path, QString::number(g->DataN),
                                            QString::number(block), QStringLiteral("1"), QStringLiteral("1,1,1")});
        EXPECT_EQ(o.code, 0) << o.err;
        const QStringList want = QString::fromStdString(o.out).trimmed().split(u' ');
        EXPECT_EQ(want.size(), 7);
        EXPECT_LT(want.value(0).toInt(), g->DataN);
        return want.value(1).toDouble();
    }

    // A high-pass of 1 Hz on every channel but the marker, through the filter set-up.
    void highPass()
    {
        boxes.answers = {platform::MrNo};  // the marker channel is not filtered
        frmSetupFilter f(w->context());
        f.optType[1]->click();
        f.MSFlexGrid1->setCurrentCell(0, 0);
        f.model().clearCell(0, 0);
        QTest::keyClicks(f.MSFlexGrid1, QStringLiteral("1"));
        ASSERT_TRUE(f.Apply());
    }
};

TEST_F(ShortBlockLevels, ShortBlocksReadAsAFullBlockInTheLineTheTableAndTheProtocol)
{
    const QString longRecord = writeRecord(QStringLiteral("1_long.qdl"), 2 * kElementary + 629147);
    const QString shortRecord = writeRecord(QStringLiteral("2_short.qdl"), kElementary * 6 / 10);
    open(longRecord);
    ASSERT_EQ(g->SolidBlockN, 3);
    w->launchWindow(names::frmViewSignal);
    w->launchWindow(names::frmViewTable);
    ASSERT_NE(signal(), nullptr);
    ASSERT_NE(table(), nullptr);
    ASSERT_TRUE(checked("mnuSignalStatusBarParameter"));

    // The yardstick: the first block, a full one.
    const Reading fullRunout = read(1);
    const Reading fullBands = read(2);
    ASSERT_EQ(fullBands.count("table 1-30 Гц, мкм"), 1u);
    ASSERT_EQ(fullBands.at("line 1-30Гц:").size(), 2u);
    EXPECT_NEAR(fullBands.at("line 1-30Гц:")[1], 600, 12);  // 480 codes peak-to-peak
    EXPECT_NEAR(fullBands.at("line 30-200Гц:")[1], 300, 6);

    struct Case {
        const char* what;
        QString record;
        const char* item;  // the block command that shows the block, or none
        int block;
    };
    for (const Case& c : {Case{"the last of 2.6 blocks", longRecord, "mnuViewBlockLast", 3},
                          Case{"a record of 0.6 blocks", shortRecord, nullptr, 1}}) {
        SCOPED_TRACE(c.what);
        if (c.item)
            w->Click(QString::fromLatin1(c.item));
        else
            open(c.record);
        ASSERT_EQ(g->SolidBlock, c.block);
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
        const Reading runout = read(1);
        expectLike(runout, fullRunout);
        EXPECT_EQ(runout.at("line Смещение:").at(0), std::floor(pythonOffset(c.record, c.block)));
        expectLike(read(2), fullBands);
    }

    // The protocol of the folder: the long record shows its first block, the short one all it
    // holds; openpyxl reads the values back.
    boxes.shown.clear();
    boxes.answers = {platform::MrOk, platform::MrOk, platform::MrNo};  // make it, here; do not open it
    const reports::ReportOutcome out = reports::RunFolderProtocol(w->context());
    ASSERT_EQ(out.kind, reports::ReportOutcome::Kind::Written) << out.message.toStdString();
    const Oracle o = oracle({QStringLiteral("protocol"), folder() + u'/' + reports::ProtocolFileName,
                             QStringLiteral("1_long.qdl"), QStringLiteral("2_short.qdl")});
    EXPECT_EQ(o.code, 0) << o.err << o.out;
}

TEST_F(ShortBlockLevels, AFilterOnTheLastBlockWorksOnTheFramesItHolds)
{
    const QString record = writeRecord(QStringLiteral("Long.qdl"), 2 * kElementary + 629147);
    open(record);
    w->launchWindow(names::frmViewSignal);
    w->launchWindow(names::frmViewTable);
    ASSERT_NE(signal(), nullptr);

    // The same filter on a full block is the yardstick.
    highPass();
    const Reading fullRunout = read(1);
    const Reading fullBands = read(2);

    w->Click(QStringLiteral("mnuViewBlockLast"));
    ASSERT_EQ(g->SolidBlock, 3);
    highPass();
    const Reading runout = read(1);
    expectLike(runout, fullRunout);
    expectLike(read(2), fullBands);
    // The mean of the frames present stays the offset, within the code the filter rounds to.
    EXPECT_NEAR(runout.at("line Смещение:").at(0), pythonOffset(record, 3), 1.25);
    const int32_t held = modMain::FramesHeld(*g);
    ASSERT_LT(held, g->DataN);
    for (int32_t f = held + 1; f <= g->DataN; f += 4099)
        ASSERT_EQ(g->DataSignal[modMain::FrameSlot(f, 1)], 0) << "frame " << f << " after the record's last";
}

// One Apply of the filter set-up on the last block, 629,147 frames: the waiting notice is on the
// screen, painted, before the samples change, and goes only once they are filtered; the frames
// are filtered as numpy filters exactly that many frames.
TEST_F(ShortBlockLevels, TheApplyOnTheLastBlockShowsTheNoticeAndFiltersAsNumpyDoes)
{
    const QString record = writeRecord(QStringLiteral("Long.qdl"), 2 * kElementary + 629147);
    open(record);
    w->launchWindow(names::frmViewSignal);
    w->Click(QStringLiteral("mnuViewBlockLast"));
    ASSERT_EQ(g->SolidBlock, 3);
    const int32_t held = modMain::FramesHeld(*g);
    ASSERT_EQ(held, 629147);
    ASSERT_FALSE(g->WarningOpen) << "a notice is up before the Apply";

    const auto codes = static_cast<std::ptrdiff_t>(held) * modMain::ChannelsPerFrame;
    const std::vector<int16_t> before(g->DataSignal.data(), g->DataSignal.data() + codes);
    auto dump = [&](const QString& name, const void* data, qint64 bytes) {
        QFile f(dir + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(static_cast<const char*>(data), bytes), bytes);
        return f.fileName();
    };
    const QString in = dump(QStringLiteral("in.i16"), before.data(), static_cast<qint64>(codes) * 2);

    // A low-pass of 50 Hz in the "Все" row, the marker channel left out.
    boxes.answers = {platform::MrNo};
    frmSetupFilter f(w->context());
    f.optType[1]->click();
    f.MSFlexGrid1->setCurrentCell(0, 1);
    f.model().clearCell(0, 1);
    QTest::keyClicks(f.MSFlexGrid1, QStringLiteral("50"));
    {
        NoticeWatch watch([&] { return !std::equal(before.begin(), before.end(), g->DataSignal.data()); });
        f.cmdApply->click();
        EXPECT_TRUE(watch.saw(QEvent::Show, false)) << "no notice before the filter began";
        EXPECT_TRUE(watch.saw(QEvent::Paint, false)) << "the notice was not painted before the filter began";
        EXPECT_FALSE(watch.saw(QEvent::Hide, false)) << "the notice went before the filter was done";
        EXPECT_TRUE(watch.saw(QEvent::Hide, true)) << "the notice stayed";
    }
    EXPECT_FALSE(g->WarningOpen);
    ASSERT_TRUE(boxes.shown.size() == 1 && boxes.shown[0].text.contains(QStringLiteral("отметчика")));

    const QString out = dump(QStringLiteral("out.i16"), g->DataSignal.data(), static_cast<qint64>(codes) * 2);
    const QString table = dump(QStringLiteral("filter.f32"), g->Filter.data(), 32 * 4 * 4);
    const QString on = dump(QStringLiteral("on.i32"), g->ChannelOn.data(), 32 * 4);
    const Oracle o = oracle(QStringLiteral(FILTER_ORACLE),
                            {in, out, table, on, QString::number(held), QString::number(g->FreqDesc)});
    EXPECT_EQ(o.code, 0) << o.out << o.err;
    // The 100 Hz tone is gone: a real change was made.
    EXPECT_NE(before, std::vector<int16_t>(g->DataSignal.data(), g->DataSignal.data() + codes));
}
