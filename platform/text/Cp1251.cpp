#include "text/Cp1251.h"

namespace vb {

QByteArray toCp1251(const QString&) { return {}; }
QString fromCp1251(const QByteArray& bytes) { return fromCp1251(bytes.constData(), bytes.size()); }
QString fromCp1251(const char*, std::size_t) { return {}; }
QByteArray fixedField(const QString&, int) { return {}; }
void writeFixedField(char*, int, const QString&) {}
QString readFixedField(const char*, int) { return {}; }
QString trimField(const QString& field) { return field; }

}  // namespace vb
