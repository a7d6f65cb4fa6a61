// The keys of the report by template from a state whose results the test sets: the stems, the
// suffixes of each channel type in their search order, the form of each value, and the keys that
// are left out because the computation gives them no value of this channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "reports/ProtocolCells.h"
#include "reports/TemplateKeys.h"
#include "text/Numbers.h"

using namespace reports;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

std::string describe(const std::vector<TemplateKey>& keys)
{
    std::string out;
    for (const TemplateKey& k : keys) {
        out += k.key.toStdString() + " = ";
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QString>)
                    out += '"' + v.toStdString() + '"';
                else if constexpr (std::is_same_v<T, std::int16_t>)
                    out += "int16 " + std::to_string(v);
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    out += "int32 " + std::to_string(v);
                else
                    out += "double " + std::to_string(v);
            },
            k.value);
        out += '\n';
    }
    return out;
}

class TemplateKeysTest : public ::testing::Test {
protected:
    // Channel n switched on and shown, of the type, with its results: levels 101..104 (maximum)
    // and 91..94 (mean), amplitude 10 × i + 0.5 and phase 100 + i for line i.
    void channel(int n, int type, const char* place = " Подшипник ", const char* direction = "ПБ ")
    {
        const auto s = modMain::ChannelSlot(n);
        g.ChannelOn[s] = 1;
        g.ChannelView[s] = 1;
        g.ChannelType[s] = type;
        g.ChannelPlace[s] = S(place);
        g.ChannelDirection[s] = S(direction);
        g.ChannelSens[s] = 1.25f;
        g.ParameterMax[s] = {101, 102, 103, 104};
        g.ParameterMean[s] = {91, 92, 93, 94};
        for (int i = 0; i <= 7; ++i) {
            g.ProbeAmplitude[static_cast<std::size_t>(i)] = 10.0f * static_cast<float>(i) + 0.5f;
            g.ProbePhase[static_cast<std::size_t>(i)] = 100 + i;
        }
    }

    apptest::AppTestContext t;
    modMain::GlobalState& g = t.g;
};

std::vector<TemplateKey> checkLines(const QString& stem, const std::function<CellValue(int)>& amplitude)
{
    std::vector<TemplateKey> out;
    for (int i = 1; i <= 7; ++i) {
        out.push_back({stem + QString::number(i) + S("А"), amplitude(i)});
        out.push_back({stem + QString::number(i) + S("Ф"), CellValue{int32_t{100 + i}}});
    }
    return out;
}

std::vector<TemplateKey> operator+(std::vector<TemplateKey> a, const std::vector<TemplateKey>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(TemplateKeysTest, RunoutKeys)
{
    g.ModeText = S("  Холостой ход ");
    channel(2, 0);
    const auto s = modMain::ChannelSlot(2);
    g.ChannelZero[s] = 1000;
    g.ChannelBeginPoint[s] = 1002.5f;
    g.AccountOffset = true;
    const QString stem = S("Quandrell/Холостой ход/Биение/Подшипник/ПБ/");
    EXPECT_EQ(PlaceKeyStem(g, 2), stem);
    // Amplitudes i × 10 + 0.5 round halves to even: 0.5 -> 0, 10.5 -> 10, 30.5 -> 30, 50.5 -> 50.
    const std::vector<TemplateKey> want =
        std::vector<TemplateKey>{{stem + S("ОУ"), CellValue{int32_t{102}}},
                                 {stem + S("А"), CellValue{int16_t{0}}},
                                 {stem + S("Ф"), CellValue{int32_t{100}}},
                                 {stem + S("См"), CellValue{-3.0}}} +  // Int(-2,5) is -3
        checkLines(stem, [](int i) { return CellValue{static_cast<int16_t>(10 * i)}; });
    EXPECT_EQ(ChannelTemplateKeys(g, 2), want) << describe(ChannelTemplateKeys(g, 2));

    // An amplitude beyond 16 bits is written as a 32-bit integer; one that no integer holds is
    // left out, as is the offset of a sensitivity of 0.
    g.ProbeAmplitude[0] = 40000.5f;
    g.ProbeAmplitude[3] = 1e12f;
    g.ChannelSens[s] = 0.0f;
    const auto keys = ChannelTemplateKeys(g, 2);
    EXPECT_EQ(keys[1], (TemplateKey{stem + S("А"), CellValue{int32_t{40000}}}));
    for (const TemplateKey& k : keys) {
        EXPECT_NE(k.key, stem + S("См"));
        EXPECT_NE(k.key, stem + S("3А"));
    }
    EXPECT_EQ(keys.size(), want.size() - 2);
}

TEST_F(TemplateKeysTest, VibrationKeysByType)
{
    g.ModeText = S("Нагрузка 50 МВт");
    struct Case {
        int type;
        const char* name;
        bool bands;  // the computation gives all four levels (else only the overall one)
        std::function<CellValue(float)> amplitude;
    } cases[] = {
        {1, "Виброперемещение", true, [](float a) { return *RoundedAmplitude(a); }},
        {14, "Виброскорость", false, [](float a) { return CellValue{vb::format(a, S("#.0"))}; }},
        {15, "Виброускорение", false, [](float a) { return CellValue{vb::format(a, S("Standard"))}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel(3, c.type);
        const QString stem = S("Quandrell/Нагрузка 50 МВт/") + S(c.name) + S("/Подшипник/ПБ/");
        std::vector<TemplateKey> want;
        const char* bands[] = {"ОУ", "1Гц", "30Гц", "200Гц"};
        for (int k = 0; k < 4; ++k)
            if (k == 0 || c.bands) want.push_back({stem + S(bands[k]) + S("/С"), CellValue{int32_t{91 + k}}});
        for (int k = 0; k < 4; ++k)
            if (k == 0 || c.bands) want.push_back({stem + S(bands[k]) + S("/М"), CellValue{int32_t{101 + k}}});
        want.push_back({stem + S("А"), c.amplitude(0.5f)});
        want.push_back({stem + S("Ф"), CellValue{int32_t{100}}});
        want = want + checkLines(stem, [&](int i) { return c.amplitude(10.0f * static_cast<float>(i) + 0.5f); });
        EXPECT_EQ(ChannelTemplateKeys(g, 3), want) << describe(ChannelTemplateKeys(g, 3));
    }
}

// The value forms spelled out: texts of the velocity and acceleration amplitudes and of the
// meter, and the 16-bit whole amplitude of displacement.
TEST_F(TemplateKeysTest, ValueForms)
{
    struct Case {
        int type;
        float amplitude;
        CellValue want;
    } cases[] = {
        {1, 2.5f, CellValue{int16_t{2}}},
        {1, 3.5f, CellValue{int16_t{4}}},
        {1, -32768.5f, CellValue{int16_t{-32768}}},  // halves to even: still 16 bits
        {1, 32767.5f, CellValue{int32_t{32768}}},
        {0, 1234.5f, CellValue{int16_t{1234}}},
        {14, 0.5f, CellValue{S(",5")}},
        {14, 12.34f, CellValue{S("12,3")}},
        {15, 1234.567f, CellValue{S("1 234,57")}},
        {15, 0.0f, CellValue{S("0,00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.amplitude);
        channel(4, c.type);
        g.ProbeAmplitude[0] = c.amplitude;
        const auto keys = ChannelTemplateKeys(g, 4);
        const auto it = std::find_if(keys.begin(), keys.end(), [](const TemplateKey& k) { return k.key.endsWith(S("/А")); });
        ASSERT_NE(it, keys.end());
        EXPECT_EQ(it->value, c.want);
    }
}

TEST_F(TemplateKeysTest, MeterKeys)
{
    g.ModeText = S("Холостой ход");
    channel(12, 12, "Сечение", "1");
    const auto s = modMain::ChannelSlot(12);
    g.VertuschkaImpulse[s] = 39;
    g.VertuschkaFreq[s] = 5.5f;
    g.VertuschkaFlow[s] = 1.23456f;
    const QString stem = S("Quandrell/Холостой ход/12/Вертушка/");
    EXPECT_EQ(MeterKeyStem(g, 12), stem);
    EXPECT_EQ(ChannelTemplateKeys(g, 12), (std::vector<TemplateKey>{{stem + S("И"), CellValue{S("39,000")}},
                                                                     {stem + S("О"), CellValue{S("05,50")}},
                                                                     {stem + S("Р"), CellValue{S("1,235")}},
                                                                     {stem + S("Ч"), CellValue{S("0,09")}}}));
    g.VertuschkaFreq[s] = 1234.5f;
    EXPECT_EQ(ChannelTemplateKeys(g, 12)[1].value, CellValue{S("1234,50")});
    EXPECT_EQ(ChannelTemplateKeys(g, 12)[3].value, CellValue{S("20,58")});

    // A meter that is on but not shown is not counted: no keys, so its cells keep their values.
    g.ChannelView[s] = 0;
    EXPECT_TRUE(ChannelTemplateKeys(g, 12).empty());
}

TEST_F(TemplateKeysTest, ChannelsWithoutKeys)
{
    for (int type : {2, 3, 4, 5, 11, 13, 16}) {
        channel(5, type);
        EXPECT_FALSE(HasTemplateKeys(g, 5)) << type;
        EXPECT_TRUE(ChannelTemplateKeys(g, 5).empty()) << type;
    }
    channel(5, 0);
    EXPECT_TRUE(HasTemplateKeys(g, 5));
    g.ChannelOn[modMain::ChannelSlot(5)] = 0;
    EXPECT_FALSE(HasTemplateKeys(g, 5));
    EXPECT_TRUE(ChannelTemplateKeys(g, 5).empty());
    EXPECT_FALSE(HasTemplateKeys(g, 0));
    EXPECT_FALSE(HasTemplateKeys(g, 33));
}
