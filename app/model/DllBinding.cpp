/*
 * Turns library names into files, loads them with dlopen and hands out export addresses. A
 * DllSymbol asks the shared DllLibrary for its address, which triggers the load, and caches the
 * answer together with the library's generation; a reset raises the generation and so makes cached
 * answers stale. The cached state has no lock, so bind exports before other threads use them.
 */
#include "model/DllBinding.h"

#include <dlfcn.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>

#include "shell/DataFolder.h"

namespace dll {

QString platformLibraryName(const QString& name)
{
    if (!name.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive) || name.contains(u'/')) return name;
    return QStringLiteral("lib") + name.chopped(4) + QStringLiteral(".so");
}

namespace {
// The path the dynamic loader resolves a bare library name to, or empty.
QString systemSearch(const QString& name)
{
    // Opened only to learn the path. Lazy binding lets unresolved functions pass here, so a path
    // found this way can still fail in load().
    void* h = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) return {};
    QString path;
    link_map* map = nullptr;
    // l_name belongs to the loader's record, so it is copied before dlclose.
    if (dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = QFile::decodeName(map->l_name);
    dlclose(h);
    return path;
}
}  // namespace

QString findLibrary(const QString& name)
{
    const QString file = platformLibraryName(name);
    if (file.isEmpty()) return {};
    // An explicit path is tested as given, with no fallback to the other places.
    if (file.contains(u'/')) return QFileInfo(file).isFile() ? file : QString();
    const QString beside = platform::programFolder() + u'/' + file;
    if (QFileInfo(beside).isFile()) return beside;
    return systemSearch(file);
}

DllLibrary::DllLibrary(const QString& name) : m_name(name) {}

// The library stays loaded to the end of the process: its threads may still run while the
// program shuts down.
DllLibrary::~DllLibrary() = default;

bool DllLibrary::load()
{
    // One attempt per name: a failure is remembered too, until reset().
    if (m_tried) return m_handle != nullptr;
    m_tried = true;
    const QString path = findLibrary(m_name);
    if (path.isEmpty()) {
        m_error = QStringLiteral("%1: not found").arg(platformLibraryName(m_name));
        return false;
    }
    // Every symbol is resolved now, so a broken library fails here and not inside a call.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror may return null; the path then serves as the error text.
        const char* err = dlerror();
        m_error = err ? QString::fromLocal8Bit(err) : path;
        return false;
    }
    m_path = path;
    return true;
}

void* DllLibrary::symbol(const char* name)
{
    if (!load()) return nullptr;
    return dlsym(m_handle, name);
}

void DllLibrary::reset(const QString& name)
{
    // Function pointers taken earlier from this library must not be called after this; only
    // DllSymbol notices the new generation.
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_tried = false;
    m_path.clear();
    m_error.clear();
    m_name = name;
    ++m_generation;
}

DllLibrary& quandrellLibrary()
{
    static DllLibrary lib(QStringLiteral("libQuandrell.so"));
    return lib;
}

void* DllSymbol::address()
{
    DllLibrary& lib = quandrellLibrary();
    // m_bound is kept apart from the address because null is a valid cached answer: a missing
    // export is not searched for again at each call.
    if (!m_bound || m_generation != lib.generation()) {
        m_address = lib.symbol(m_name);
        m_generation = lib.generation();
        m_bound = true;
    }
    return m_address;
}

QString quandrellVersion()
{
    const char* text = QuandrellFileVersion();
    return text ? QString::fromLatin1(text) : QString();
}

QString ReadFileVersion(const QString& name)
{
    const QString path = findLibrary(name);
    if (path.isEmpty()) return {};
    // "libLusbapi.so" -> "LusbapiFileVersion".
    QString base = QFileInfo(path).fileName();
    if (base.startsWith(QStringLiteral("lib"))) base.remove(0, 3);
    // Cutting at the first ".so" also drops a version suffix: "libX.so.2" gives "X".
    if (const qsizetype so = base.indexOf(QStringLiteral(".so")); so > 0) base.truncate(so);
    const QByteArray exportName = (base + QStringLiteral("FileVersion")).toLatin1();

    void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return {};
    QString version;
    using VersionFn = const char* (*)();
    if (auto fn = reinterpret_cast<VersionFn>(dlsym(h, exportName.constData())))
        if (const char* text = fn()) version = QString::fromLatin1(text);
    // If the program already holds this library, this only drops the extra reference.
    dlclose(h);
    return version;
}

}  // namespace dll
