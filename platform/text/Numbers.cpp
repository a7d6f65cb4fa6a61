#include "text/Numbers.h"

#include <cmath>

namespace vb {

double roundHalfEven(double x) { return std::nearbyint(x); }
std::optional<int16_t> cint(double) { return std::nullopt; }
std::optional<int32_t> clng(double) { return std::nullopt; }
int16_t cintOr(double x, int16_t fallback) { return cint(x).value_or(fallback); }
int32_t clngOr(double x, int32_t fallback) { return clng(x).value_or(fallback); }
QString cstr(double) { return {}; }
QString cstr(float) { return {}; }
QString shortest(double) { return {}; }
QString shortest(float) { return {}; }
QString intText(long long v) { return QString::number(v); }
QString format(double, const QString&) { return {}; }
QString formatTrimmed(double x, const QString& pattern) { return format(x, pattern).trimmed(); }
std::optional<double> parseDouble(const QString&) { return std::nullopt; }
double val(const QString&) { return 0; }
std::optional<bool> parseBool(const QString&) { return std::nullopt; }
QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace vb
