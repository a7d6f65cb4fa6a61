#include "text/DateTime.h"

namespace vb {

double toOleDate(const QDateTime&) { return 0; }
double toOleDate(const QDate&, const QTime&) { return 0; }
std::optional<QDateTime> fromOleDate(double) { return std::nullopt; }
double nowOle() { return toOleDate(QDateTime::currentDateTime()); }
QString dateText(const QDate&) { return {}; }
QString timeText(const QTime&) { return {}; }
QString dateTimeText(double) { return {}; }
std::optional<double> parseDateText(const QString&) { return std::nullopt; }

}  // namespace vb
