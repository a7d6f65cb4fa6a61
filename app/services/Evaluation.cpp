/*
 * Turns the text of a frequency box into the limit texts of the state classes. EvaluationFrequency
 * reads the text as a float; EvaluationLimits then picks fixed texts by structure type or, for
 * supports from 1 to 30 Hz, builds them from SupportLimit. No state is kept between calls.
 */
#include "services/Evaluation.h"

#include <cmath>

#include "model/modDisplay.h"

namespace services {

namespace {

// Coefficients from f^6 down to the constant, of P5 .. P2 (index 0 = P5).
constexpr double kPolynomials[4][7] = {
    {-2.595e-6, 0.0002684, -0.01069, 0.1982, -1.481, -1.378, 51.94},
    {-3.919e-6, 0.000424, -0.01764, 0.346, -2.995, 3.91, 99.42},
    {-8.836e-6, 0.0008376, -0.03037, 0.5177, -3.842, 1.542, 150},
    {-7.83e-6, 0.0007761, -0.02964, 0.5386, -4.408, 4.919, 170.7},
};

QString below(long long v)
{
    return QStringLiteral("< ") + QString::number(v);
}

QString above(long long v)
{
    return QStringLiteral("> ") + QString::number(v);
}

}  // namespace

long long SupportLimit(int polynomial, float f)
{
    // Valid for polynomials 2 to 5 only: 5 picks row 0 and 2 picks row 3.
    const double(&c)[7] = kPolynomials[5 - polynomial];
    const double x = f;
    // x^6 .. x^0, each power multiplied up from x one factor at a time.
    double powers[7];
    powers[6] = 1.0;
    for (int k = 5; k >= 0; --k) powers[k] = powers[k + 1] * x;
    double sum = 0.0;
    for (int k = 0; k < 7; ++k) sum += c[k] * powers[k];
    // At 1 Hz polynomial 5 sums to about 49.27 and gives 49. The cast comes before floor, so a sum
    // of 99.999999999 counts as 100, not 99.
    return static_cast<long long>(std::floor(static_cast<float>(sum)));
}

EvaluationTexts EvaluationLimits(StructureType type, std::optional<float> freq)
{
    EvaluationTexts t;
    // The negated comparison also catches NaN, which is not above 0.
    if (!freq || !(*freq > 0.0f)) return t;
    const float f = *freq;
    switch (type) {
    case StructureType::Supports:
        if (f < 1.0f) {
            t[1] = QStringLiteral("180");
        } else if (f <= 30.0f) {
            // From 13 Hz up class 5 stays empty. At 1 Hz classes 5 to 2 read "< 49", "< 100", "<
            // 148" and "< 171", and class 1 reads "> 171".
            if (f < 13.0f) t[5] = below(SupportLimit(5, f));
            t[4] = below(SupportLimit(4, f));
            t[3] = below(SupportLimit(3, f));
            t[2] = below(SupportLimit(2, f));
            t[1] = above(SupportLimit(2, f));
        } else if (f <= 300.0f) {
            t[1] = QStringLiteral("40");
        }
        break;
    case StructureType::StatorSteel:
        // Only exactly 100 Hz, which a float holds without error, takes this branch; 100.1 takes
        // the other.
        if (f == 100.0f) {
            t[3] = QStringLiteral("< 30(50)");
            t[2] = QStringLiteral("> 30(50)");
            t[1] = QStringLiteral("> 30(50)");
        } else {
            t[3] = QStringLiteral("< 80");
            t[2] = QStringLiteral("< 180");
            t[1] = QStringLiteral("> 180");
        }
        break;
    case StructureType::StatorWinding:
        t[3] = QStringLiteral("< 50");
        t[2] = QStringLiteral("< 100");
        t[1] = QStringLiteral("> 100");
        break;
    }
    return t;
}

std::optional<float> EvaluationFrequency(const QString& text)
{
    const std::optional<double> v = modMain::NumberBoxValue(text);
    // A number too large for a float, such as 1e39, becomes infinite in the cast and counts as no
    // frequency.
    if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
    return static_cast<float>(*v);
}

}  // namespace services
