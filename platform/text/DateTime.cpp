/*
 * Converts between calendar dates, day-count values and their texts. Both the text writer and the
 * text reader go through the same pair of conversions, so the sign rule for days before the epoch
 * and the accepted range are kept there. A time without a date is carried as a time on the epoch
 * day, which is how the writer recognises it again.
 */
#include "text/DateTime.h"

#include <QRegularExpression>
#include <cmath>

#include "text/Numbers.h"

namespace vb {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
// The classic date range: 1 January 100 .. 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958465.999999;
}  // namespace

double toOleDate(const QDate& date, const QTime& time)
{
    const double days = static_cast<double>(kEpoch.daysTo(date));
    // An invalid time counts as midnight.
    const double frac = (time.isValid() ? time.msecsSinceStartOfDay() : 0) / kMsPerDay;
    // Before the epoch the whole days are negative and the time still counts away from zero.
    return days < 0 ? days - frac : days + frac;
}

double toOleDate(const QDateTime& local)
{
    const QDateTime t = local.toLocalTime();
    return toOleDate(t.date(), t.time());
}

std::optional<QDateTime> fromOleDate(double ole)
{
    // The first day with a time lies below kMinDate: 1 January 100 at 18:00 is -657434.75. Hence
    // the one day of slack; the year check below drops what falls into year 99.
    if (!std::isfinite(ole) || ole < kMinDate - 1 || ole > kMaxDate) return std::nullopt;
    double whole = std::trunc(ole);
    long long ms = std::llround(std::fabs(ole - whole) * kMsPerDay);
    if (ms >= 86400000LL) {  // rounded up to the next midnight, away from the epoch
        ms -= 86400000LL;
        whole += ole < 0 ? -1 : 1;
    }
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    if (!date.isValid() || date.year() < 100) return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::LocalTime);
}

double nowOle()
{
    return toOleDate(QDateTime::currentDateTime());
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(const QTime& time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString dateTimeText(double ole)
{
    const auto dt = fromOleDate(ole);
    if (!dt) return {};
    const QTime t = dt->time();
    if (dt->date() == kEpoch) return timeText(t);
    // The text has no milliseconds, so a time of 0:00:00.400 would print as midnight and is left
    // out like midnight itself.
    if (t.msecsSinceStartOfDay() < 1000) return dateText(dt->date());
    return dateText(dt->date()) + u' ' + timeText(t);
}

std::optional<double> parseDateText(const QString& text)
{
    static const QRegularExpression dateTime(QStringLiteral(
        "^(?:(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2}))?\\s*(?:(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString t = text.trimmed();
    const auto m = dateTime.match(t);
    // Both halves of the pattern are optional, so it would match an empty text too.
    if (!t.isEmpty() && m.hasMatch()) {
        QDate date = kEpoch;
        if (m.capturedLength(1) > 0) {
            int year = m.captured(3).toInt();
            // Two-digit years run from 1930 to 2029: "29" gives 2029 and "30" gives 1930.
            if (m.capturedLength(3) == 2) year += year < 30 ? 2000 : 1900;
            date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
            if (!date.isValid()) return std::nullopt;
        }
        QTime time(0, 0);
        if (m.capturedLength(4) > 0) {
            // Missing seconds are an empty capture, which toInt turns into 0. With the epoch as
            // date, "6:00" gives 0.25.
            time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
            if (!time.isValid()) return std::nullopt;
        }
        return toOleDate(date, time);
    }
    // A plain number counts only if fromOleDate accepts it, so a value out of range gives nothing.
    if (auto v = parseDouble(t); v && fromOleDate(*v)) return v;
    return std::nullopt;
}

}  // namespace vb
