#include "model/DllBinding.h"

namespace dll {

QString platformLibraryName(const QString& name) { return name; }
QString findLibrary(const QString&) { return {}; }
DllLibrary::DllLibrary(const QString& name) : m_name(name) {}
DllLibrary::~DllLibrary() = default;
bool DllLibrary::load() { return false; }
void* DllLibrary::symbol(const char*) { return nullptr; }
void DllLibrary::reset(const QString& name) { m_name = name; ++m_generation; }
DllLibrary& quandrellLibrary()
{
    static DllLibrary lib(QStringLiteral("libQuandrell.so"));
    return lib;
}
void* DllSymbol::address() { return nullptr; }
QString quandrellVersion() { return {}; }
QString ReadFileVersion(const QString&) { return {}; }

}  // namespace dll
