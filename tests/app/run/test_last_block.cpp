// The last block of a continuous record, and a record shorter than one block: the frames after
// the record's last whole frame (zeros past the end of the file, and a frame the file holds only
// in part) are no samples. The parameter line, the spectrum, the value copy, the WAVE export and
// the signal window's range cover the frames present only, checked against an independent
// Python reading of the file's own frames.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Names.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
#include "mainwin/ValueCopy.h"
#include "model/OpenViews.h"
#include "model/Refresh.h"
#include "parameters/ParameterLineView.h"
#include "signal/frmViewSignal.h"

using namespace runtest;

namespace {

constexpr int64_t kElementary = modMain::DataNGlobal;
constexpr int32_t kFreqAdc = 32768;  // two channels: 16,384 frames a second each
constexpr double kRate = kFreqAdc / 2.0;
constexpr double kSineHz = 50;  // a whole number of periods in every block and power of two below

// Channel 1 (runout): 1200 codes and a sine of 800 codes; channel 2 (voltage): 987 codes and a
// sine of 600 codes at 7 Hz.
int16_t code(int channel, int64_t n)
{
    const double t = static_cast<double>(n) / kRate;
    if (channel == 1) return static_cast<int16_t>(std::lround(1200 + 800 * std::sin(2 * M_PI * kSineHz * t)));
    return static_cast<int16_t>(std::lround(987 + 600 * std::sin(2 * M_PI * 7 * t + 1)));
}

}  // namespace

class LastBlockTest : public RunTest {
protected:
    // A continuous record of `frames` whole frames of channels 1 and 2 and, behind them, the
    // first code of a frame the recording never finished.
    void writeRecord(const QString& name, int64_t frames)
    {
        channels({1, 2});
        g->ChannelType[0] = 0;
        g->ChannelType[1] = 5;
        g->ChannelSens[0] = 1;
        g->ChannelSens[1] = 1;
        g->ModeRec = 0;
        g->FreqADC = kFreqAdc;
        g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = modMain::DataNGlobal;
        g->Imposition = false;
        path = dir + u'/' + name;
        modFile::BuildHeader(*g, modFile::Records());
        ASSERT_TRUE(modFile::SaveHeader(modFile::Records(), path));
        appendFrames(path, frames, [](int64_t n, std::vector<int16_t>& codes) {
            codes.push_back(code(1, n));
            codes.push_back(code(2, n));
        });
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const int16_t broken = 30000;
        f.write(reinterpret_cast<const char*>(&broken), 2);
    }

    void open()
    {
        g->PathFileData = path;
        ASSERT_TRUE(w->OpenFile());
        g->StatusFilterConst = true;
    }

    signalview::frmViewSignal* signal() const
    {
        return dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
    }

    // The recompute with channel `active` active and the DC level taken off or not; the
    // parameter line's panels afterwards.
    QStringList recompute(int32_t active, bool removeMean)
    {
        g->ActiveChannel = active;
        g->StatusFilterConst = removeMean;
        modMain::RefreshAll(w->context(), -1);
        QStringList texts;
        const parameters::ParameterLine& line = parameters::ParameterLineOf(*signal())->line();
        for (int i = 0; i < line.shown; ++i) texts << line.panels[static_cast<size_t>(i)].text;
        return texts;
    }

    // The largest line of the active channel's spectrum.
    double spectrumPeak() const
    {
        const int32_t lines = std::clamp(g->SpectrLineN, 0, modMain::DataNGlobal / 2);
        return lines > 0 ? *std::max_element(g->SpectrData.begin(), g->SpectrData.begin() + lines) : 0.0;
    }

    Oracle python(const QString& kind, int block, int scale, const QStringList& more)
    {
        return oracle(QStringList{kind, path, QString::number(g->DataN), QString::number(block),
                                  QString::number(scale)} +
                      more);
    }

    QString path;
};

TEST_F(LastBlockTest, TheLastBlockIsComputedCopiedAndExportedOverTheFramesPresentOnly)
{
    writeRecord(QStringLiteral("Long.qdl"), 2 * kElementary + 629147);
    open();
    ASSERT_EQ(g->SolidBlockN, 3);
    w->launchWindow(names::frmViewSignal);
    ASSERT_NE(signal(), nullptr);
    ASSERT_TRUE(checked("mnuSignalStatusBarParameter"));

    // The sine's peak in a full block, the yardstick of the short blocks' spectra.
    recompute(1, true);
    ASSERT_EQ(g->WindowEnd, kElementary);
    const double fullPeak = spectrumPeak();
    ASSERT_NEAR(fullPeak, 2 * 800 * 1.25, 20);

    struct Case {
        const char* what;
        const char* file;
        int64_t frames;    // whole frames of the record
        const char* item;  // the block command that shows the block, or none
        int block, scale;
    };
    const Case cases[] = {
        {"the last of 2.6 blocks at 1:1", nullptr, 0, "mnuViewBlockLast", 3, 1},
        {"the last of 2.6 blocks at 1:2", nullptr, 0, "mnuViewBlockMinus", 2, 2},
        {"a record of 0.6 blocks", "Short.qdl", 39322, nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file) {
            writeRecord(QString::fromLatin1(c.file), c.frames);
            open();
            ASSERT_EQ(g->DataN, 65536);
        }
        if (c.item) {
            w->Click(QString::fromLatin1(c.item));
            if (c.scale == 2) w->Click(QStringLiteral("mnuViewBlockLast"));
        }
        ASSERT_EQ(g->SolidBlock, c.block);
        ASSERT_EQ(g->SolidBlockScale, c.scale);
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

        const Oracle o = python(QStringLiteral("present"), c.block, c.scale, {QStringLiteral("1,1")});
        ASSERT_EQ(o.code, 0) << o.err;
        const QStringList want = QString::fromStdString(o.out).trimmed().split(u' ');
        ASSERT_EQ(want.size(), 5);
        const int32_t held = want[0].toInt();
        ASSERT_LT(held, g->DataN);

        // The signal window shows the frames present and no further, however far it is zoomed and
        // scrolled.
        EXPECT_EQ(g->WindowBegin, 1);
        EXPECT_EQ(g->WindowEnd, held);
        signalview::frmViewSignal& view = *signal();
        view.setSliderH(view.sliderHMaximum());
        view.SliderHA();
        view.setHScrollPosition(view.hScrollMaximum());
        EXPECT_EQ(g->WindowEnd, held);
        EXPECT_LT(g->WindowBegin, held);
        view.setSliderH(0);
        view.SliderHA();
        EXPECT_EQ(g->WindowBegin, 1);
        EXPECT_EQ(g->WindowEnd, held);

        // The runout channel's offset, with the DC level taken off, and its spectrum.
        const QStringList runout = recompute(1, true);
        ASSERT_GE(runout.size(), 3);
        const QRegularExpressionMatch offset =
            QRegularExpression(QStringLiteral("^Смещение: (-?[0-9]+) мкм")).match(runout[2]);
        ASSERT_TRUE(offset.hasMatch()) << runout[2].toStdString();
        EXPECT_EQ(offset.captured(1), want[1]);
        EXPECT_NEAR(spectrumPeak(), fullPeak, 0.02 * fullPeak);

        // The voltage channel's mean, with no zero shift.
        const QStringList levels = recompute(2, false);
        ASSERT_GE(levels.size(), 3);
        EXPECT_TRUE(levels[2].startsWith(QStringLiteral("Среднее: "))) << levels[2].toStdString();
        EXPECT_NEAR(g->SignalValueMean, want[4].toDouble(), 0.01);

        // The value copy of the active channel and the WAVE export: exactly the frames present.
        const QString text = dir + QStringLiteral("/values.txt");
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(QByteArray::fromStdString(mainwin::BuildValueCopy(*g)));
        t.close();
        const Oracle v = python(QStringLiteral("values"), c.block, c.scale,
                                {QStringLiteral("1"), QStringLiteral("1"), text});
        EXPECT_EQ(v.code, 0) << v.err;
        const QString wav = dir + QStringLiteral("/export.wav");
        ASSERT_TRUE(modFileWave::SaveFile(*g, wav));
        const Oracle e =
            python(QStringLiteral("wave"), c.block, c.scale, {QString::number(g->FreqDesc), wav});
        EXPECT_EQ(e.code, 0) << e.err;
    }
}
