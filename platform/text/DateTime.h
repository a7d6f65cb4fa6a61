// Dates as the program stores and shows them: the classic date value (a double counting days
// since 30 December 1899 00:00, the fraction being the time of day, in local time) and the
// date and time texts of a Russian-locale desktop ("10.12.2024", "9:05:03").
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace vb {

// Date value of a local date and time. Whole days count from 30.12.1899; the fraction is the
// time of day (milliseconds kept). Days before the epoch are negative with the time still
// added as a positive fraction of that day's magnitude, as the classic date type does:
// 29.12.1899 06:00 -> -1.25.
double toOleDate(const QDateTime& local);
double toOleDate(const QDate& date, const QTime& time = QTime(0, 0));

// Local date and time of a date value (inverse of toOleDate; -1.25 -> 29.12.1899 06:00).
// The time is rounded to the nearest millisecond. Nothing for NaN, infinities or values outside
// the classic range (years 100..9999).
std::optional<QDateTime> fromOleDate(double ole);

// The current local moment as a date value.
double nowOle();

// "dd.MM.yyyy", e.g. "05.01.2024".
QString dateText(const QDate& date);

// "H:mm:ss" (hours without a leading zero, as the Russian long-time format writes them),
// e.g. "9:05:03", "15:17:03".
QString timeText(const QTime& time);

// The general text of a date value, as the classic conversion of a date to text writes it:
// "dd.MM.yyyy H:mm:ss"; the date alone when the time is midnight; the time alone when the day
// is 30.12.1899 (value 0 gives "0:00:00"). Empty for a value fromOleDate rejects.
QString dateTimeText(double ole);

// Reads a date value back from a stored text: the forms dateTimeText writes ("dd.MM.yyyy",
// "dd.MM.yyyy H:mm:ss", "H:mm:ss", "H:mm"; one- or two-digit day, month and hour), or a plain
// number, taken as the date value itself ("0" -> 0). Surrounding blanks are ignored. Nothing
// for anything else.
std::optional<double> parseDateText(const QString& text);

}  // namespace vb
