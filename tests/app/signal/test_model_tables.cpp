// Tables of cases against the independent Python model (signal_model.py) of the window's rules:
// the scroll step, the slider's and the scroll bar's ranges, the centred position and the
// visible window at each position (the record's tail reachable), the automatic Y scale, the
// spread of the zero lines, the placement of unplaced ones, the targets of a Y scale or
// zero-line change (with and without a modifier key, and held off while the controls follow
// the active channel) and the zero-line and scale keys read at load and written at unload.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>

#include "SignalFixture.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"

using namespace signaltest;
using namespace signalview;

namespace {

// Channel order is kept, so element 0 is channel 1 on both sides of the exchange with Python.
QJsonArray ints(const modMain::PerChannel<int32_t>& a)
{
    QJsonArray out;
    for (int32_t v : a) out.append(v);
    return out;
}

// Fails soft: a missing key gives an empty vector and an element that is not a whole number gives
// 0, so a malformed answer shows up as a mismatch against a 32-channel vector rather than as a
// parse error.
std::vector<int32_t> toInts(const QJsonValue& v)
{
    std::vector<int32_t> out;
    for (const QJsonValue& x : v.toArray()) out.push_back(x.toInt());
    return out;
}

// Copies into the same type that toInts returns, so gtest can compare the two whole and print both
// when they differ.
std::vector<int32_t> toVector(const modMain::PerChannel<int32_t>& a)
{
    return {a.begin(), a.end()};
}


}  // namespace

class ModelTable : public SignalFixture {
protected:
    // The skip is raised in SetUp, so no test body runs without Python, including the one that
    // never calls model().
    void SetUp() override
    {
        SignalFixture::SetUp();
        if (!HavePython()) GTEST_SKIP() << "no python3 with numpy";
    }
    // Sends the whole table to the script in one run and returns one result per case, in the same
    // order. A failed run gives an empty array. The size check here is non-fatal because ASSERT
    // macros cannot be used in a function that returns a value, so callers assert the size
    // themselves before they index the result.
    QJsonArray model(const QJsonArray& cases)
    {
        const auto out = RunOracle(QStringLiteral("signal_model.py"), QJsonDocument(cases).toJson());
        if (!out) return {};
        QJsonArray results = QJsonDocument::fromJson(*out).array();
        EXPECT_EQ(results.size(), cases.size());
        return results;
    }
    // Clears all 32 channels before setting the listed ones, so nothing carries over from the
    // previous case. The two lists are independent, and the active channel need not be in either:
    // one case below has channel 9 on and active but not shown.
    void shownSet(std::initializer_list<int> shown, std::initializer_list<int> on, int active)
    {
        for (int32_t n = 1; n <= 32; ++n) {
            g().ChannelView[modMain::ChannelSlot(n)] = 0;
            g().ChannelOn[modMain::ChannelSlot(n)] = 0;
        }
        for (int n : shown) g().ChannelView[modMain::ChannelSlot(n)] = 1;
        for (int n : on) g().ChannelOn[modMain::ChannelSlot(n)] = 1;
        g().ActiveChannel = active;
    }
};

TEST_F(ModelTable, ScrollStepPositionsAndWindows)
{
    struct Case {
        int32_t dataN, s, centre;
    };
    // The lengths cover exact powers of two, values just beside them (1048575, 99999) and records
    // of 1, 3 and 100 frames. The centres include the very ends, where the centred position has to
    // be held inside the bar.
    const Case cases[] = {
        {32768, 0, 0},          {32768, 1, 0},        {32768, 14, 16000},    {65536, 1, 0},
        {65536, 15, 30000},     {1048576, 0, 0},      {1048576, 1, 0},       {1048576, 10, 524288},
        {1048576, 19, 1048576}, {1048576, 19, 500000}, {40000, 1, 0},        {40000, 5, 39999},
        {40000, 14, 40000},     {500000, 1, 0},       {500000, 3, 250000},   {500000, 17, 499999},
        {3, 1, 0},              {100, 5, 50},         {1, 0, 0},             {99999, 7, 12345},
        {1048575, 18, 7},
    };
    QJsonArray input;
    for (const Case& c : cases)
        input.append(QJsonObject{{"kind", "scroll"}, {"dataN", c.dataN}, {"s", c.s}, {"selectCenter", c.centre}});
    const QJsonArray expected = model(input);
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(std::size(cases)));

    // The short record only provides an open window to work on; each case below overwrites DataN
    // with its own length.
    record(1000, {1}, 1000);
    open(400, 300);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QJsonObject e = expected[static_cast<qsizetype>(i)].toObject();
        SCOPED_TRACE(testing::Message() << "DataN " << c.dataN << " s " << c.s << " centre " << c.centre);
        // The geometry alone.
        const ScrollRange range = ScrollRangeFor(c.dataN, c.s);
        EXPECT_EQ(ScrollStepFor(c.dataN), e["step"].toInt());
        EXPECT_EQ(SliderHMaximum(c.dataN), e["sliderMax"].toInt());
        EXPECT_EQ(range.maximum, e["maximum"].toInt());
        EXPECT_EQ(range.largeChange, e["largeChange"].toInt());
        EXPECT_EQ(CentredPosition(range, c.dataN, c.s, c.centre), e["position"].toInt());
        // The window's controls and the visible window, position by position.
        g().DataN = c.dataN;
        // ConfigSliderH comes last because it works from the length, slider value and centre set
        // just before it. The step, range, page and position checked next are all read after that
        // call.
        view->SetMaxValueMas();
        view->setSliderH(c.s);
        view->SelectCenter = c.centre;
        view->ConfigSliderH();
        EXPECT_EQ(g().ScrollStep, e["step"].toInt());
        EXPECT_EQ(view->hScrollMaximum(), e["maximum"].toInt());
        EXPECT_EQ(view->hScrollControl()->pageStep(), e["largeChange"].toInt());
        EXPECT_EQ(view->hScrollPosition(), e["position"].toInt());
        // Each entry is a triple of position, first frame and last frame. Reading the position
        // back first proves that the bar accepted it unclamped; otherwise the two window checks
        // would describe some other position.
        for (const QJsonValue& w : e["windows"].toArray()) {
            const std::vector<int32_t> pw = toInts(w);
            view->setHScrollPosition(pw[0]);
            EXPECT_EQ(view->hScrollPosition(), pw[0]);
            EXPECT_EQ(g().WindowBegin, pw[1]) << "position " << pw[0];
            EXPECT_EQ(g().WindowEnd, pw[2]) << "position " << pw[0];
        }
    }
    // The vectors every implementation must meet.
    EXPECT_EQ(ScrollStepFor(32768), 1);
    // Literal values hold even if the C++ and the model drift together. The steps equal the length
    // over 32768 (65536 gives 2, 1048576 gives 32), and the slider's maximum is one less than the
    // power of two: 32768 is 2 to the 15th and gives 14, 1048576 is 2 to the 20th and gives 19.
    EXPECT_EQ(SliderHMaximum(32768), 14);
    EXPECT_EQ(ScrollStepFor(65536), 2);
    EXPECT_EQ(ScrollStepFor(1048576), 32);
    EXPECT_EQ(SliderHMaximum(1048576), 19);
    EXPECT_EQ(ScrollRangeFor(1048576, 0).maximum, 1);
    EXPECT_EQ(WindowAtPosition(65536, 3, 2).begin, 4);
}

// Checks properties of the geometry functions directly, with neither the model nor an open window.
TEST_F(ModelTable, EveryWindowLiesInTheRecordAndTheLastPositionShowsTheLastFrame)
{
    // 32768 and 32769, like 65535, sit at the edges where the scroll step may change, and the
    // inner loop includes the slider's maximum itself.
    for (const int32_t n : {2, 3, 7, 100, 32768, 32769, 40000, 65535, 500000, 1048576})
        for (int32_t s = 0; s <= SliderHMaximum(n); ++s) {
            const ScrollRange r = ScrollRangeFor(n, s);
            ASSERT_LE(r.maximum, kScrollPositionsMax);
            // Every position of a short bar; of a long one the ends and a stride between.
            std::vector<int32_t> positions;
            // The lower bound of 1 keeps a bar shorter than 300 positions from getting a zero
            // stride, which would never end the loop below. Bars up to 599 positions are still
            // walked one by one; a maximum of 30000 gives a stride of 100, so the walk goes 1 to
            // 100, then 200, 300 and on.
            const int32_t stride = std::max(1, r.maximum / 300);
            for (int32_t p = 1; p <= r.maximum; p += (p < 100 || p > r.maximum - 100) ? 1 : stride)
                positions.push_back(p);
            // Starting from 0 lets the first window pass the strict comparison, as its first frame
            // is at least 1.
            int32_t previous = 0;
            for (int32_t p : positions) {
                const FrameWindow w = WindowAtPosition(n, s, p);
                ASSERT_GE(w.begin, 1);
                ASSERT_LE(w.end, n) << n << " " << s << " " << p;
                ASSERT_GT(w.begin, previous);  // every position moves the window on
                previous = w.begin;
            }
            // Checked apart from the walk, because a long stride can step past the maximum without
            // landing on it.
            EXPECT_EQ(WindowAtPosition(n, s, r.maximum).end, n) << n << " " << s;
        }
}

// Works on the shared state alone, without opening a window: AutoScale reads channel 1's fields
// from slot 0.
TEST_F(ModelTable, AutomaticScale)
{
    struct Case {
        int32_t max, type;
        double offset, sens;
        int32_t gain, shown;
    };
    // The first two cases straddle a step of the scale: with unit sensitivity, 76 and 80
    // correspond to the 95 and 100 named below, a factor of 1.25. The others bring in zero and
    // fractional sensitivity, a zero and a negative maximum, gains, offsets and a shown count of
    // 0.
    const Case cases[] = {
        {76, 1, 0, 1, 0, 3},        {80, 1, 0, 1, 0, 3},       {4000000, 1, 0, 1, 0, 2}, {76, 1, 0, 0, 0, 1},
        {400, 12, 0, 1, 1, 1},      {100, 1, 50, 1, 0, 1},     {76, 1, 0, 0.5, 0, 2},    {-76, 1, 0, 1, 0, 1},
        {30000, 0, 0, 0.01f, 3, 4}, {0, 1, 0, 1, 0, 32},       {7, 1, 0, 1, 0, 0},       {32767, 14, -5, 2.5, 2, 5},
    };
    QJsonArray input;
    // The sensitivity is narrowed to float before it is sent, because the channel field holds a
    // float. A value like 0.01 has no exact float form, and the model would otherwise calculate
    // from a slightly different number. The offsets used here are exact in float and need no such
    // step.
    for (const Case& c : cases)
        input.append(QJsonObject{{"kind", "autoScale"}, {"max", c.max}, {"type", c.type}, {"offset", c.offset},
                                 {"sens", static_cast<double>(static_cast<float>(c.sens))}, {"gain", c.gain},
                                 {"shown", c.shown}});
    const QJsonArray expected = model(input);
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        g().ChannelMax[0] = c.max;
        g().ChannelType[0] = c.type;
        g().ChannelOffset[0] = static_cast<float>(c.offset);
        g().ChannelSens[0] = static_cast<float>(c.sens);
        g().ChannelGain[0] = c.gain;
        EXPECT_EQ(AutoScale(g(), 1, c.shown), expected[static_cast<qsizetype>(i)].toInt()) << "case " << i;
    }
    // The Part's own vectors: 95 gives 100 x N, exactly 100 gives 200 x N, 5,000,000 keeps 10.
    EXPECT_EQ(expected[0].toInt(), 300);
    EXPECT_EQ(expected[1].toInt(), 600);
    EXPECT_EQ(expected[2].toInt(), 10);
}

TEST_F(ModelTable, SpreadZeroLinesAndPlaceUnplacedOnes)
{
    const std::vector<std::vector<int>> shownSets = {{1, 2, 3}, {5}, {2, 7, 9, 30}, {}};
    QJsonArray input;
    for (const auto& s : shownSets)
        input.append(QJsonObject{{"kind", "spread"}, {"height", 300}, {"count", static_cast<int>(s.size())}});
    // This fifth case has no entry in shownSets; it is checked separately after the window is
    // resized, because its height differs.
    input.append(QJsonObject{{"kind", "spread"}, {"height", 301}, {"count", 32}});
    const QJsonArray expected = model(input);
    ASSERT_EQ(expected.size(), 5);

    record(1000, {1}, 1000);
    open(400, 300);
    g().AutoY0 = true;
    for (size_t i = 0; i < shownSets.size(); ++i) {
        for (int32_t n = 1; n <= 32; ++n) g().ChannelView[modMain::ChannelSlot(n)] = g().ChannelOn[modMain::ChannelSlot(n)] = 0;
        for (int n : shownSets[i]) g().ChannelView[modMain::ChannelSlot(n)] = g().ChannelOn[modMain::ChannelSlot(n)] = 1;
        // A filler that no spread line should equal, so a shown channel left unmoved is noticed
        // instead of keeping a plausible value from the previous set.
        g().ChannelY.fill(-5);
        view->AccountChannelY0();
        std::vector<int32_t> got;
        for (int n : shownSets[i]) got.push_back(Y(n));
        EXPECT_EQ(got, toInts(expected[static_cast<qsizetype>(i)])) << "set " << i;
    }
    // Three channels share 300 rows in bands of 100, and each line sits in the middle of its band.
    EXPECT_EQ(toInts(expected[0]), (std::vector<int32_t>{50, 150, 250}));
    // Thirty-two channels in 301 rows.
    view->resize(400 + kBarSize, 301 + 3 * kBarSize + 1);
    view->FormResize();
    for (int32_t n = 1; n <= 32; ++n) g().ChannelView[modMain::ChannelSlot(n)] = g().ChannelOn[modMain::ChannelSlot(n)] = 1;
    view->AccountChannelY0();
    EXPECT_EQ(std::vector<int32_t>(g().ChannelY.begin(), g().ChannelY.end()), toInts(expected[4]));
    // Without AutoY0 nothing moves.
    g().AutoY0 = false;
    g().ChannelY.fill(7);
    view->AccountChannelY0();
    EXPECT_EQ(Y(1), 7);

    // Unplaced zero lines go to mid height; the bar shows the active one's when it can.
    view->resize(400 + kBarSize, 300 + 3 * kBarSize + 1);
    view->FormResize();
    struct Y0Case {
        int active;
        std::vector<int32_t> ys;
    };
    // In the first case every line is unplaced. In the second only channel 6 is (index 5), and the
    // active line at 20 fits the bar. In the third the active line at 500 lies beyond the bar's
    // range of 0 to 300.
    std::vector<Y0Case> y0 = {{1, std::vector<int32_t>(32, modMain::ChannelYUnset)}, {2, std::vector<int32_t>(32, 20)},
                              {3, std::vector<int32_t>(32, 500)}};
    y0[1].ys[5] = modMain::ChannelYUnset;
    QJsonArray y0Input;
    for (const auto& c : y0) {
        QJsonArray ys;
        for (int32_t y : c.ys) ys.append(y);
        y0Input.append(QJsonObject{{"kind", "setY0"}, {"height", 300}, {"channelY", ys}, {"active", c.active},
                                   {"barMin", 0}, {"barMax", 300}, {"barPosition", 77}});
    }
    const QJsonArray y0Expected = model(y0Input);
    ASSERT_EQ(y0Expected.size(), 3);
    for (size_t i = 0; i < y0.size(); ++i) {
        std::copy(y0[i].ys.begin(), y0[i].ys.end(), g().ChannelY.begin());
        g().ActiveChannel = y0[i].active;
        view->vScrollControl()->setRange(0, 300);
        view->setVScrollPosition(77);
        // Moving the bar can itself write the active channel's zero line, so the wanted value is
        // put back before SetY0 runs. Without this an unplaced active line could already hold 77.
        g().ChannelY[modMain::ChannelSlot(y0[i].active)] = y0[i].ys[static_cast<size_t>(y0[i].active - 1)];
        view->SetY0();
        const QJsonObject e = y0Expected[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(toVector(g().ChannelY), toInts(e["channelY"])) << "case " << i;
        EXPECT_EQ(view->vScrollPosition(), e["bar"].toInt()) << "case " << i;
    }
}

TEST_F(ModelTable, TargetsOfTheYScaleAndTheZeroLine)
{
    record(1000, {1}, 1000);
    open(400, 300);
    // The initializer_list members do not own their elements. The backing arrays live as long as
    // the table only because each case is brace-initialised as an aggregate; giving Case a
    // constructor would leave the lists dangling.
    struct Case {
        std::initializer_list<int> shown, on;
        int active;
        bool shift, lock;
        int index;  // Y slider index (-1 "Авто")
        int position;  // zero-line bar
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 2, false, false, 4, 40},  {{1, 2, 3}, {1, 2, 3}, 2, true, false, 4, 40},
        {{1, 2, 3}, {1, 3}, 1, true, false, 7, 260},     {{1, 2, 3}, {1, 2, 3}, 3, true, false, -1, 10},
        {{4, 5}, {4, 5}, 5, false, false, -1, 300},      {{1, 2, 3}, {1, 2, 3}, 2, true, true, 6, 99},
        {{1, 2, 3}, {1, 2, 3}, 1, false, true, -1, 0},   {{2}, {2, 9}, 9, true, false, 17, 150},
    };
    // Maxima, scales and zero lines all differ from channel to channel, so a value written to the
    // wrong channel cannot pass unnoticed.
    modMain::PerChannel<int32_t> maxima{};
    for (int32_t n = 1; n <= 32; ++n) maxima[modMain::ChannelSlot(n)] = 37 * n;
    modMain::PerChannel<int32_t> ym{}, ys{};
    for (int32_t n = 1; n <= 32; ++n) {
        ym[modMain::ChannelSlot(n)] = 1000 + n;
        ys[modMain::ChannelSlot(n)] = 100 + n;
    }
    QJsonArray input;
    // Each case yields two model inputs, so the result for the Y scale is at 2i and the one for
    // the zero line at 2i + 1.
    for (const Case& c : cases) {
        QJsonArray shown, on;
        for (int n : c.shown) shown.append(n);
        for (int n : c.on) on.append(n);
        const QJsonObject common{{"shown", shown}, {"on", on}, {"active", c.active}, {"shift", c.shift},
                                 {"elementsLock", c.lock}};
        QJsonObject y = common, z = common;
        y["kind"] = "yScale";
        y["index"] = c.index;
        y["channelYm"] = ints(ym);
        y["maxima"] = ints(maxima);
        z["kind"] = "zeroLine";
        z["position"] = c.position;
        z["channelY"] = ints(ys);
        input.append(y);
        input.append(z);
    }
    const QJsonArray expected = model(input);
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(2 * std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        shownSet(c.shown, c.on, c.active);
        // The previous case changed these arrays, while the model starts every case from the same
        // values.
        g().ChannelMax = maxima;
        g().ChannelYm = ym;
        g().ChannelY = ys;
        view->ShiftHeld = c.shift;
        view->ElementsLock = c.lock;
        view->setSliderV(c.index);
        view->sliderVClick();
        EXPECT_EQ(toVector(g().ChannelYm), toInts(expected[static_cast<qsizetype>(2 * i)])) << "case " << i;
        view->vScrollControl()->setRange(0, 300);
        // A Qt scroll bar signals only a real change of value, so the bar is first parked
        // somewhere other than the target: at 1 when the target is 0, otherwise at 0.
        view->setVScrollPosition(c.position == 0 ? 1 : 0);
        // Parking the bar may have moved zero lines, so they are restored to leave only the next
        // move's effect to compare.
        g().ChannelY = ys;
        view->setVScrollPosition(c.position);
        EXPECT_EQ(toVector(g().ChannelY), toInts(expected[static_cast<qsizetype>(2 * i + 1)])) << "case " << i;
        view->ElementsLock = false;
    }
}

TEST_F(ModelTable, ZeroLineAndScaleKeysAtLoadAndUnload)
{
    // Key texts as a store may hold them, written by hand or by other programs.
    const QJsonObject keys{{"ChannelYm1", "300"},      {"ChannelY1", "120"},    {"ChannelYm2", "-1"},
                           {"ChannelY2", "-70000"},    {"ChannelY3", "99999"},  {"ChannelYm3", "abc"},
                           {"ChannelY4", "abc"},       {"ChannelY5", "1000000"}, {"ChannelY6", "12,6"},
                           {"ChannelY7", "-32768"},    {"ChannelY8", "1e12"},   {"ChannelYm9", "5000000"}};
    const QJsonArray expected = model({QJsonObject{{"kind", "loadKeys"}, {"keys", keys}}});
    ASSERT_EQ(expected.size(), 1);
    // The keys must be in the store before open(), since that is when they are read.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        t->store.writeText(QStringLiteral("Channel"), it.key(), it.value().toString());
    record(1000, {1}, 1000);
    open(400, 300);
    const QJsonObject e = expected[0].toObject();
    // All 32 channels are compared, so the defaults of channels without any key are covered too.
    EXPECT_EQ(toVector(g().ChannelYm), toInts(e["channelYm"]));
    EXPECT_EQ(toVector(g().ChannelY), toInts(e["channelY"]));
    // Out-of-range zero lines are held to the signed 16-bit limits: -70000 becomes -32768 and
    // 99999 becomes 32767.
    EXPECT_EQ(Y(2), -32768);
    EXPECT_EQ(Y(3), 32767);

    // At unload every channel's keys are written; Python reads them back from the file.
    for (int32_t n = 1; n <= 32; ++n) {
        g().ChannelYm[modMain::ChannelSlot(n)] = 10 * n;
        // Odd channels carry the unset mark and even ones a negative line, so both kinds have to
        // survive being written and read back.
        g().ChannelY[modMain::ChannelSlot(n)] = n % 2 ? modMain::ChannelYUnset : -n;
    }
    // Copies are taken before the window goes, so the comparison rests on what was set and not on
    // anything unloading may do to the state.
    const auto ym = g().ChannelYm;
    const auto ys = g().ChannelY;
    // Destroying the view triggers the unload that writes the keys. The sync must follow it and
    // come before the model runs, because Python opens the file by its path and sees only what has
    // reached the disk.
    view.reset();
    t->store.sync();
    const QJsonArray back = model({QJsonObject{{"kind", "unloadKeys"}, {"ini", t->store.path()}}});
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(toInts(back[0].toObject()["channelYm"]), toVector(ym));
    EXPECT_EQ(toInts(back[0].toObject()["channelY"]), toVector(ys));
}
