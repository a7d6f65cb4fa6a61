// The sound player: its WAVE file read back by Python's wave module against numpy (factor
// rounded half to even, saturation, a shorter file after a longer one), the envelope on the
// picture, the cursor under a fake clock, the file written again when the data change and at Play
// when the rate did, the silent output where no sound server runs, and the faults a user would
// hit (no record, a file that cannot be written, Play while playing).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ServicesOracle.h"
#include "services/frmPlayerSound.h"
#include "settings/SettingsKeys.h"
#include "ui/MessageBox.h"

using modMain::FrameSlot;

namespace {

// Records what the player asks of its sound output.
class RecordingOutput : public platform::SoundOutput {
public:
    void play(const QString& path, int rate) override { plays.push_back({path, rate}); }
    void stop() override { ++stops; }
    bool silent() const override { return true; }
    struct Play {
        QString path;
        int rate;
    };
    std::vector<Play> plays;
    int stops = 0;
};

class PlayerSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(t.dir + "/cache"));
        // Channel 1 of a 4096-frame record, values in codes (sensitivity 1.25: one unit a code).
        record(4096, 2000);
        t.g.ActiveChannel = 1;
        t.g.ChannelOn[0] = 1;
        t.g.ChannelType[0] = 5;
        t.g.ChannelSens[0] = 1.25f;
        t.g.ChannelGain[0] = 0;
        t.g.FreqDescWaveN = 8;
    }
    void TearDown() override
    {
        platform::setMessageSink(nullptr);
        qputenv("XDG_CACHE_HOME", savedCache);
    }

    void record(int32_t frames, int32_t rate)
    {
        t.g.DataN = frames;
        t.g.FreqDesc = rate;
    }

    void fill(const std::function<int16_t(int32_t)>& code)
    {
        for (int32_t f = 1; f <= t.g.DataN; ++f) t.g.DataSignal[FrameSlot(f, 1)] = code(f);
    }

    std::unique_ptr<frmPlayerSound> open()
    {
        auto out = std::make_unique<RecordingOutput>();
        output = out.get();
        return std::make_unique<frmPlayerSound>(t.ctx, nullptr, std::move(out));
    }

    // The oracle's verdict on the file as the player wrote it.
    QString oracle(const QString& path, int rate)
    {
        std::vector<int16_t> codes;
        for (int32_t f = 1; f <= t.g.DataN; ++f) codes.push_back(t.g.DataSignal[FrameSlot(f, 1)]);
        const QByteArray in(reinterpret_cast<const char*>(codes.data()), static_cast<qsizetype>(codes.size() * 2));
        const auto out = servicestest::runModel(
            QStringLiteral("player_wave_oracle.py"),
            {path, QString::number(rate), QString::number(t.g.ChannelZero[0]), QString::number(t.g.ChannelMax[0])}, in);
        return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("the oracle did not run");
    }

    // The picture's columns (x) where it differs from `before`, each wholly or not.
    static std::vector<int> changedColumns(const QImage& before, const QImage& after)
    {
        std::vector<int> columns;
        for (int x = 0; x < after.width(); ++x)
            for (int y = 0; y < after.height(); ++y)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
    RecordingOutput* output = nullptr;
    QByteArray savedCache;
};

TEST_F(PlayerSound, TheFileReadByPythonWaveHoldsTheScaledSaturatedSamplesAndNoStaleTail)
{
    if (servicestest::pythonWithNumpy().isEmpty()) GTEST_SKIP() << "no Python with numpy";
    struct Case {
        const char* what;
        int32_t largest, zero, rateIndex;
    };
    // 32000 / 300 = 106.7 -> 107; 32000 / 12800 = 2.5 -> 2 (half to even); below 1 -> 1.
    const Case cases[] = {
        {"factor 107, codes beyond the window's deviation saturate", 300, 10, 8},
        {"factor 2.5 rounds to 2", 12800, -5, 0},
        {"no deviation: factor 1", 0, 0, 4},
    };
    for (const Case& c : cases) {
        record(4096, 2000);
        t.g.ChannelMax[0] = c.largest;
        t.g.ChannelZero[0] = c.zero;
        t.g.FreqDescWaveN = c.rateIndex;
        fill([](int32_t f) { return static_cast<int16_t>(std::lround(20000 * std::sin(f * 0.01))); });
        const auto w = open();
        const int rate = services::PlayerRates[static_cast<std::size_t>(c.rateIndex)];
        EXPECT_EQ(w->rate(), rate) << c.what;
        EXPECT_EQ(oracle(w->filePath(), rate), QStringLiteral("ok")) << c.what;
    }

    // A shorter record after a longer one: the file is cut to the new length.
    record(8192, 2000);
    t.g.ChannelMax[0] = 1000;
    t.g.ChannelZero[0] = 0;
    t.g.FreqDescWaveN = 8;
    fill([](int32_t f) { return static_cast<int16_t>(f % 3000 - 1500); });
    const auto w = open();
    ASSERT_EQ(QFile(w->filePath()).size(), 44 + 2 * 8192);
    record(1000, 2000);
    w->refreshAll({});
    w->cmdPlay_Click();
    EXPECT_EQ(oracle(w->filePath(), 48000), QStringLiteral("ok"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlayerSound, TheFileIsWrittenAgainWhenTheDataChangeAndAtPlayWhenTheRateDid)
{
    t.g.ChannelMax[0] = 100;
    const auto w = open();
    EXPECT_EQ(w->fileWrites(), 1);  // at load
    w->cmdPlay_Click();
    w->cmdPlay_Click();
    EXPECT_EQ(w->fileWrites(), 1);
    ASSERT_EQ(output->plays.size(), 2u);
    EXPECT_EQ(output->plays[0].path, w->filePath());
    EXPECT_EQ(output->plays[0].rate, 48000);

    // Another rate: stored at once, written at the next Play.
    w->cmbFreqDescWave->setCurrentIndex(3);
    emit w->cmbFreqDescWave->activated(3);
    EXPECT_EQ(t.g.FreqDescWaveN, 3);
    EXPECT_EQ(t.store.readText(settingskeys::Config, QStringLiteral("FreqDescWaveN")), QStringLiteral("3"));
    EXPECT_FALSE(w->built());
    EXPECT_EQ(w->fileWrites(), 1);
    w->cmdPlay_Click();
    EXPECT_EQ(w->fileWrites(), 2);
    EXPECT_EQ(output->plays.back().rate, 16000);

    // New data, and the recomputes that follow (every measuring tick runs one): the file is
    // written again and the envelope redrawn once for them all, without a Play, and Play then
    // plays the file as it stands.
    record(2048, 2000);
    const int draws = w->envelopeDraws();
    for (int i = 0; i < 20; ++i) w->refreshAll({});
    EXPECT_EQ(w->fileWrites(), 2);
    for (int i = 0; i < 100 && w->envelopeDraws() == draws; ++i) QTest::qWait(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->envelopeDraws(), draws + 1);
    EXPECT_EQ(w->fileWrites(), 3);
    EXPECT_EQ(QFile(w->filePath()).size(), 44 + 2 * 2048);
    w->cmdPlay_Click();
    EXPECT_EQ(w->fileWrites(), 3);
    EXPECT_EQ(output->plays.back().rate, 16000);
}

TEST_F(PlayerSound, TheEnvelopeOfAConstantChannelIsARowAndAMissingYScaleTakesTheLargestDeviation)
{
    struct Case {
        const char* what;
        float ym;
        int16_t code;
        int32_t largest;
        double rowOfHalfHeight;  // where the constant lies, in half heights above the centre
    };
    const Case cases[] = {
        {"Y scale 100, value 50: half way up", 100.0f, 50, 50, 0.5},
        {"Y scale 100, value 0: the centre line", 100.0f, 0, 50, 0.0},
        {"Y scale unset (-1): the deviation 50 reaches the top", -1.0f, 50, 50, 1.0},
        {"Y scale 0: the same", 0.0f, -50, 50, -1.0},
    };
    for (const Case& c : cases) {
        t.g.ChannelYm[0] = c.ym;
        t.g.ChannelMax[0] = c.largest;
        fill([&c](int32_t) { return c.code; });
        const auto w = open();
        const QImage& pic = w->picture();
        const int H = pic.height();
        const double centre = std::nearbyint(H / 2.0);
        const double expected = std::clamp(centre - c.rowOfHalfHeight * H * 0.5, 0.0, H - 1.0);
        // Every column holds green pixels only on one row, the expected one (within a row).
        int rowSeen = -1;
        for (int x = 1; x < pic.width(); ++x)
            for (int y = 0; y < H; ++y) {
                const QRgb px = pic.pixel(x, y);
                if (px == qRgb(0, 0, 0)) continue;
                ASSERT_EQ(px, qRgb(0, 255, 0)) << c.what << " at " << x << "," << y;
                if (rowSeen < 0) rowSeen = y;
                ASSERT_EQ(y, rowSeen) << c.what << " column " << x;
            }
        ASSERT_GE(rowSeen, 0) << c.what;
        EXPECT_NEAR(rowSeen, expected, 1.0) << c.what;
    }
}

TEST_F(PlayerSound, TheEnvelopeSpreadsTheWholeRecordOverThePictureWidth)
{
    // The first half of the record at +50, the second at -50 (Y scale 100): the left half of the
    // picture on one row, the right half on another, joined by one stroke in the middle.
    t.g.ChannelYm[0] = 100.0f;
    t.g.ChannelMax[0] = 50;
    fill([this](int32_t f) { return static_cast<int16_t>(f <= t.g.DataN / 2 ? 50 : -50); });
    const auto w = open();
    const QImage& pic = w->picture();
    const int W = pic.width();
    const auto greenRows = [&pic](int x) {
        std::vector<int> rows;
        for (int y = 0; y < pic.height(); ++y)
            if (pic.pixel(x, y) == qRgb(0, 255, 0)) rows.push_back(y);
        return rows;
    };
    const std::vector<int> high = greenRows(1), low = greenRows(W - 1);
    ASSERT_EQ(high.size(), 1u);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_LT(high[0], low[0]);
    std::vector<int> strokes;
    for (int x = 1; x < W; ++x)
        if (greenRows(x).size() > 1) strokes.push_back(x);
    ASSERT_EQ(strokes.size(), 1u);
    const int middle = strokes[0];
    EXPECT_NEAR(middle, W / 2, 1);
    EXPECT_EQ(greenRows(middle).front(), high[0]);
    EXPECT_EQ(greenRows(middle).back(), low[0]);
    for (int x = 1; x < W; ++x) {
        if (x != middle) {
            EXPECT_EQ(greenRows(x), std::vector<int>{x < middle ? high[0] : low[0]}) << x;
        }
    }
}

TEST_F(PlayerSound, TheCursorMovesInWholeTicksAndStopsWhenItLeavesThePicture)
{
    // 32,768 frames at 48,000 Hz play 683 ms, 6.83 ticks: 360 / 6.83 = 52.7 -> 53 pixels a tick,
    // and at the seventh tick (371) the cursor has left the picture.
    for (int tick = 1; tick <= 7; ++tick) {
        const services::PlayerCursor c = services::CursorAfter(360, 32768, 48000, tick * 100);
        EXPECT_EQ(c.done, tick == 7) << tick;
        if (tick < 7) {
            EXPECT_EQ(c.x, 53 * tick) << tick;
        }
    }
    // A timer tick that comes late does not slow the cursor: it stands where the time says.
    EXPECT_EQ(services::CursorAfter(360, 32768, 48000, 250).x, 106);
    // A play of 131 s over 360 pixels: 0.27 pixels a tick would round to 0; the cursor still
    // crosses the picture and stops when the sound ends.
    const services::PlayerCursor slow = services::CursorAfter(360, 1048576, 8000, 65536);
    EXPECT_EQ(slow.x, 180);
    EXPECT_FALSE(slow.done);
    EXPECT_FALSE(services::CursorAfter(360, 1048576, 8000, 131000).done);
    EXPECT_TRUE(services::CursorAfter(360, 1048576, 8000, 131100).done);

    // The window under a fake clock: the cursor is one inverted column over the envelope,
    // and the picture is the envelope again once it stops.
    record(32768, 2000);
    t.g.ChannelMax[0] = 100;
    fill([](int32_t f) { return static_cast<int16_t>(f % 200 - 100); });
    const auto w = open();
    int64_t now = 1000;
    w->setClock([&now] { return now; });
    const QImage envelope = w->picture().copy();
    const int W = envelope.width();
    const services::PlayerCursor first = services::CursorAfter(W, 32768, 48000, 100);
    w->cmdPlay_Click();
    EXPECT_TRUE(w->cursorRunning());
    EXPECT_EQ(changedColumns(envelope, w->picture()), std::vector<int>{0});
    int ticks = 0;
    while (w->cursorRunning() && ticks < 20) {
        now += 100;
        ++ticks;
        w->Timer1_Timer();
        if (w->cursorRunning()) {
            EXPECT_EQ(w->cursorX(), ticks * first.x);
            EXPECT_EQ(changedColumns(envelope, w->picture()), std::vector<int>{w->cursorX()});
        }
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(w->picture(), envelope);

    // Play while the cursor runs: the sound starts again and the cursor goes back to the left.
    w->cmdPlay_Click();
    now += 300;
    w->Timer1_Timer();
    w->cmdPlay_Click();
    EXPECT_EQ(output->plays.size(), 3u);
    EXPECT_EQ(w->cursorX(), 0);
    EXPECT_EQ(changedColumns(envelope, w->picture()), std::vector<int>{0});

    // New data while it plays: the file is written again, and the cursor keeps the length of the
    // sound that plays.
    record(4 * 32768, 2000);
    w->refreshAll({});
    w->followDataNow();
    EXPECT_EQ(QFile(w->filePath()).size(), 44 + 2 * 4 * 32768);
    now += 200;
    w->Timer1_Timer();
    EXPECT_EQ(w->cursorX(), 2 * first.x);
}

TEST_F(PlayerSound, NoRecordDisablesPlayAndAFileThatCannotBeWrittenIsToldInTheInfoText)
{
    t.g.ChannelMax[0] = 100;
    {
        record(0, 0);
        const auto w = open();
        EXPECT_FALSE(w->cmdPlay->isEnabled());
        record(4096, 2000);
        w->refreshAll({});
        EXPECT_TRUE(w->cmdPlay->isEnabled());
    }
    // The player's cache folder is a file: nothing can be written there.
    const QString blocked = t.dir + "/blocked";
    ASSERT_TRUE(QDir().mkpath(blocked));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));
    QFile blocker(blocked + "/Quandrell");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto w = open();
    EXPECT_FALSE(w->built());
    EXPECT_TRUE(w->txtInfo->toPlainText().contains(QStringLiteral("Не удалось записать звуковой файл")))
        << w->txtInfo->toPlainText().toStdString();
    w->cmdPlay_Click();
    EXPECT_TRUE(output->plays.empty());
    EXPECT_FALSE(w->cursorRunning());
    EXPECT_TRUE(boxes.shown.empty());
    // Writable again: the info text tells the record's rate.
    ASSERT_TRUE(QFile::remove(blocked + "/Quandrell"));
    ASSERT_TRUE(QDir().mkpath(blocked + "/Quandrell"));
    w->cmdPlay_Click();
    EXPECT_EQ(output->plays.size(), 1u);
    EXPECT_EQ(w->txtInfo->toPlainText(), QStringLiteral("Частота дескритизации: 2000 Гц"));
}

TEST_F(PlayerSound, WithoutASoundServerTheSilentOutputPlaysAndOutlivesThePlayer)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), server = qgetenv("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(t.dir));
    qunsetenv("PULSE_SERVER");
    t.g.ChannelMax[0] = 100;
    {
        frmPlayerSound w(t.ctx);
        EXPECT_TRUE(w.output().silent());
        EXPECT_TRUE(t.g.PlayerSoundOpen);
        w.cmdPlay_Click();
        EXPECT_EQ(dynamic_cast<platform::SilentSoundOutput&>(w.output()).plays(), 1);
        EXPECT_TRUE(w.cursorRunning());
    }
    EXPECT_FALSE(t.g.PlayerSoundOpen);
    // Owned by the main window, the players share its output: a sound plays on after a close.
    QWidget owner;
    platform::SoundOutput* first = nullptr;
    {
        frmPlayerSound w(t.ctx, &owner);
        first = &w.output();
        w.cmdPlay_Click();
    }
    {
        frmPlayerSound w(t.ctx, &owner);
        EXPECT_EQ(&w.output(), first);
        EXPECT_EQ(dynamic_cast<platform::SilentSoundOutput&>(w.output()).plays(), 1);
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (!server.isEmpty()) qputenv("PULSE_SERVER", server);
}

}  // namespace
