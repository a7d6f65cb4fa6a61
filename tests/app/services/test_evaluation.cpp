// The vibration-state limits as one table against a float32 numpy model, and the window: the
// nominal speed as the first frequency, the kinds of structure, typing, and a kind chosen
// while the remembered frequency is no number.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ServicesOracle.h"
#include "services/Evaluation.h"
#include "services/frmServiceEvaluation.h"

using services::StructureType;

namespace {

// The texts from "Отлично" down to "Недопустимо", joined by '|'.
QString joined(const services::EvaluationTexts& t)
{
    return t[5] + QLatin1Char('|') + t[4] + QLatin1Char('|') + t[3] + QLatin1Char('|') + t[2] + QLatin1Char('|') + t[1];
}

QString shown(const frmServiceEvaluation& w)
{
    services::EvaluationTexts t;
    for (int k = 1; k <= 5; ++k) t[static_cast<std::size_t>(k)] = w.lblEvaluation[static_cast<std::size_t>(k)]->text();
    return joined(t);
}

}  // namespace

TEST(Evaluation, LimitsByKindAndFrequency)
{
    struct Case {
        StructureType type;
        const char* text;  // as typed into the box
        const char* limits;
    };
    using T = StructureType;
    const Case cases[] = {
        {T::Supports, "1,39", "< 47|< 99|< 146|< 170|> 170"},  // 83.3 rpm
        {T::Supports, "1", "< 49|< 100|< 148|< 171|> 171"},
        {T::Supports, "10", "< 5|< 47|< 70|< 91|> 91"},
        {T::Supports, "12,99", "< 1|< 38|< 59|< 76|> 76"},
        {T::Supports, "13", "|< 38|< 59|< 76|> 76"},
        {T::Supports, "30", "|< 21|< 28|< 36|> 36"},
        {T::Supports, "0,5", "||||180"},
        {T::Supports, "30,01", "||||40"},
        {T::Supports, "300", "||||40"},
        {T::Supports, "300,5", "||||"},
        {T::Supports, "0", "||||"},
        {T::Supports, "-3", "||||"},
        {T::Supports, "", "||||"},
        {T::StatorSteel, "100", "||< 30(50)|> 30(50)|> 30(50)"},
        {T::StatorSteel, "99,99", "||< 80|< 180|> 180"},
        {T::StatorSteel, "12", "||< 80|< 180|> 180"},
        {T::StatorWinding, "100", "||< 50|< 100|> 100"},
    };
    QByteArray request;
    for (const Case& c : cases) {
        const auto f = services::EvaluationFrequency(QString::fromUtf8(c.text));
        EXPECT_EQ(joined(services::EvaluationLimits(c.type, f)), QString::fromUtf8(c.limits)) << c.text;
        request += QByteArray::number(static_cast<int>(c.type)) + ' ' +
                   (f ? QByteArray(c.text).replace(',', '.') : QByteArray("-")) + '\n';
    }

    if (servicestest::pythonWithNumpy().isEmpty()) GTEST_SKIP() << "no Python with numpy";
    const auto model = servicestest::runModel(QStringLiteral("evaluation_oracle.py"), {}, request);
    ASSERT_TRUE(model);
    const QStringList lines = QString::fromUtf8(*model).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(QString::fromUtf8(cases[i].limits), lines[static_cast<qsizetype>(i)]) << cases[i].text;
}

// Every frequency of the supporting structures' band, in steps of 0.01 Hz, agrees with the model.
TEST(Evaluation, SupportLimitsAgreeWithTheModelOverTheBand)
{
    if (servicestest::pythonWithNumpy().isEmpty()) GTEST_SKIP() << "no Python with numpy";
    QByteArray request;
    QStringList ours;
    for (int i = 100; i <= 3000; ++i) {
        const QByteArray text = QByteArray::number(i / 100) + '.' + QByteArray::number(i % 100).rightJustified(2, '0');
        request += "0 " + text + '\n';
        ours << joined(services::EvaluationLimits(StructureType::Supports,
                                                  services::EvaluationFrequency(QString::fromLatin1(text).replace('.', ','))));
    }
    const auto model = servicestest::runModel(QStringLiteral("evaluation_oracle.py"), {}, request);
    ASSERT_TRUE(model);
    EXPECT_EQ(ours, QString::fromUtf8(*model).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

TEST(Evaluation, WindowStartsAtTheNominalSpeedAndFollowsKindAndTyping)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.FreqNominal = 83.3;
    frmServiceEvaluation w(t.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Оценка вибрационного состояния"));
    EXPECT_TRUE(w.optType[0]->isChecked());
    EXPECT_EQ(w.txtFreg->text(), QStringLiteral("1,39"));
    EXPECT_EQ(shown(w), QStringLiteral("< 47|< 99|< 146|< 170|> 170"));

    // The winding end parts: 100 Hz in a disabled box; the frequency typed before comes back.
    QTest::mouseClick(w.optType[2], Qt::LeftButton);
    EXPECT_EQ(w.txtFreg->text(), QStringLiteral("100"));
    EXPECT_FALSE(w.txtFreg->isEnabled());
    EXPECT_EQ(shown(w), QStringLiteral("||< 50|< 100|> 100"));
    QTest::mouseClick(w.optType[1], Qt::LeftButton);
    EXPECT_EQ(w.txtFreg->text(), QStringLiteral("1,39"));
    EXPECT_TRUE(w.txtFreg->isEnabled());
    EXPECT_EQ(shown(w), QStringLiteral("||< 80|< 180|> 180"));

    // Typing evaluates after every key; letters never reach the box.
    QTest::mouseClick(w.optType[0], Qt::LeftButton);
    w.txtFreg->selectAll();
    QTest::keyClicks(w.txtFreg, QStringLiteral("1x0"));
    EXPECT_EQ(w.txtFreg->text(), QStringLiteral("10"));
    EXPECT_EQ(w.FreqText, QStringLiteral("10"));
    EXPECT_EQ(shown(w), QStringLiteral("< 5|< 47|< 70|< 91|> 91"));

    // An emptied box leaves the labels as they were ...
    w.txtFreg->selectAll();
    QTest::keyClick(w.txtFreg, Qt::Key_Backspace);
    EXPECT_EQ(w.FreqText, QString());
    EXPECT_EQ(shown(w), QStringLiteral("< 5|< 47|< 70|< 91|> 91"));
    // ... but a kind chosen without a frequency shows no limits rather than those of another one.
    QTest::mouseClick(w.optType[1], Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringLiteral("||||"));
    QTest::mouseClick(w.optType[0], Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringLiteral("||||"));
}
