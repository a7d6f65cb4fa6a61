#include "services/RunoutCalibration.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "text/DateTime.h"
#include "text/Numbers.h"

namespace services {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

QString gapPrompt(int step)
{
    return QStringLiteral("Установите зазор: ") + vb::intText(static_cast<long long>(step) * RunoutCalibration::GapStep) +
           QStringLiteral(" мкм");
}

// A deviation in % of a factor from a reference factor, rounded half to even.
int32_t deviation(float factor, float reference)
{
    const double d = static_cast<double>(factor) / static_cast<double>(reference) * 100.0 - 100.0;
    return vb::clngOr(d, 0);
}

}  // namespace

RunoutCalibration::RunoutCalibration()
{
    const QString headers[Columns] = {QStringLiteral("Зазор, мкм"), QStringLiteral("Уровень, мВ"),
                                      QStringLiteral("Кпр, мВ/мкм"), QStringLiteral("Разброс, %")};
    for (int c = 0; c < Columns; ++c) setCell(0, c, headers[c]);
    for (int r = 1; r < Rows; ++r) setCell(r, 0, vb::intText(static_cast<long long>(r - 1) * GapStep));
    Reset();
}

void RunoutCalibration::Reset()
{
    stepN_ = 0;
    levelStep_.fill(0);
    for (int r = 1; r < Rows; ++r)
        for (int c = 1; c < Columns; ++c) setCell(r, c, QString());
    info_.clear();
    failText_.clear();
    channelEnabled_ = true;
    okEnabled_ = true;
    resetEnabled_ = false;
    copyEnabled_ = false;
    status_ = gapPrompt(0);
}

QString RunoutCalibration::LevelText(int16_t level)
{
    return vb::intText(static_cast<long long>(std::floor(level * 1.25)));
}

float RunoutCalibration::IntervalFactor(int16_t before, int16_t after)
{
    const float factor = static_cast<float>(std::abs(static_cast<double>(before) - static_cast<double>(after)) * 1.25 / GapStep);
    return static_cast<float>(std::floor(static_cast<double>(factor) * 100.0) / 100.0);
}

bool RunoutCalibration::SensorWorks(float factor)
{
    return !(0.01f > std::fabs(factor));
}

QString RunoutCalibration::SensorFailText(float factor)
{
    return QStringLiteral("Датчик неработает (Ку=") + vb::cstr(factor) + QStringLiteral(" мВ/мкм)!");
}

QString RunoutCalibration::InfoText(float kprRecommended, int32_t rangeMax, int32_t razbrosIOP)
{
    return QStringLiteral("Рекомендуемый Кпр = ") + vb::format(kprRecommended, QStringLiteral("Standard")) +
           QStringLiteral(" мВ/мкм,") + kCrLf + QStringLiteral("для диапазона 0-") + vb::intText(rangeMax) +
           QStringLiteral(" мкм") + kCrLf + QStringLiteral("при допустимом отклонении: ±") + vb::intText(razbrosIOP) +
           QStringLiteral("%");
}

std::optional<int32_t> RunoutCalibration::SpreadFromText(const QString& text)
{
    const auto value = vb::parseDouble(text);
    if (!value) return std::nullopt;
    const auto whole = vb::clng(*value);
    // A negative allowed spread would fail every factor, the first one too, and leave no
    // recommended factor to measure the spreads against.
    if (!whole || *whole < 0) return std::nullopt;
    return whole;
}

RunoutCalibration::Outcome RunoutCalibration::TakeReading(double channelMean, int32_t razbrosIOP)
{
    const int n = stepN_;
    // The library's means are whole codes of the 14-bit converter; anything else is held to
    // the 16-bit range.
    levelStep_[static_cast<std::size_t>(n)] =
        vb::cintOr(std::clamp(channelMean, -32768.0, 32767.0), 0);
    setCell(n + 1, 1, LevelText(levelStep_[static_cast<std::size_t>(n)]));
    resetEnabled_ = true;
    copyEnabled_ = true;
    channelEnabled_ = false;

    if (n >= 1) {
        const float factor = IntervalFactor(levelStep_[static_cast<std::size_t>(n - 1)], levelStep_[static_cast<std::size_t>(n)]);
        kprStep_[static_cast<std::size_t>(n - 1)] = factor;
        if (!SensorWorks(factor)) {
            failText_ = SensorFailText(factor);
            status_ = failText_;
            okEnabled_ = false;
            return Outcome::SensorFailed;
        }
        setCell(n + 1, 2, vb::format(factor, QStringLiteral("Standard")));
        if (n >= 2) linearRange(n, razbrosIOP);
    }

    if (n == Steps - 1) {
        okEnabled_ = false;
        status_ = QStringLiteral("Тарировка закончена, копия в буфере обмена.");
        return Outcome::Finished;
    }
    stepN_ = n + 1;
    status_ = gapPrompt(stepN_);
    return Outcome::Next;
}

// The recommended factor is the mean of the first F factors for the largest F whose factors all
// lie within the allowed spread of their own mean; the spread column is then relative to it.
void RunoutCalibration::linearRange(int n, int32_t razbrosIOP)
{
    for (int f = 1; f <= n; ++f) {
        float sum = 0.0f;
        for (int i = 0; i < f; ++i) sum += kprStep_[static_cast<std::size_t>(i)];
        const float kprMean = sum / static_cast<float>(f);
        bool passes = true;
        for (int i = 0; i < f && passes; ++i)
            passes = std::abs(deviation(kprStep_[static_cast<std::size_t>(i)], kprMean)) <= razbrosIOP;
        if (passes) {
            kprRecommended_ = kprMean;
            rangeMax_ = f * GapStep;
        }
    }
    // Every factor is at least 0.01 here, so a recommended factor exists once a pass succeeded.
    if (kprRecommended_ > 0.0f)
        for (int j = 1; j <= n; ++j)
            setCell(j + 1, 3, vb::intText(deviation(kprStep_[static_cast<std::size_t>(j - 1)], kprRecommended_)));
    info_ = InfoText(kprRecommended_, rangeMax_, razbrosIOP);
}

QString RunoutCalibration::CopyText(const QDate& date, const QTime& time, int channel, const QString& sensor,
                                    const QString& remark) const
{
    QString text = QStringLiteral("Дата: ") + vb::dateText(date) + kTab + QStringLiteral("Время: ") +
                   vb::timeText(time) + kCrLf;
    text += QStringLiteral("Канал №") + vb::intText(channel) + kTab + QStringLiteral("Датчик: ") + sensor + kCrLf;
    for (int r = 0; r < Rows; ++r) {
        // The factor column in the "Standard" form; a text that is no number as it stands.
        QString factor = Cell(r, 2);
        if (const auto value = vb::parseDouble(factor)) factor = vb::format(*value, QStringLiteral("Standard"));
        text += Cell(r, 0) + kTab + Cell(r, 1) + kTab + factor + kTab + Cell(r, 3) + kCrLf;
    }
    return text + info_ + kCrLf + remark;
}

}  // namespace services
