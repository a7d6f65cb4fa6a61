// Run-time binding of the program to its shared libraries. The program does not link against
// libQuandrell.so: it loads it by name at the first call of an export, from the program's own
// folder first, then through the system's library search, and binds each export at its first
// call. A missing library or export never crashes: the call returns its "not available"
// result (DllNotAvailable for status-code exports, see DllExport) and does nothing.
//
// Adding an export is one line, its signature taken from the library's header:
//     inline DllExport<decltype(::StartPotok)> StartPotok{"StartPotok"};   (in namespace dll)
// and the program calls dll::StartPotok(args...) like the function itself. Always write the
// "dll::" prefix: the library header declares the same names at global scope (declared only,
// never linked), so a "using namespace dll" would make them ambiguous.
#pragma once

#include <QString>
#include <cstdint>
#include <type_traits>

#include "Quandrell.h"

namespace dll {

// Result of a status-code export (int32) that could not be called because the library or the
// export is missing. Distinct from every status code the library returns (0, 1..49, 27+n).
inline constexpr int32_t DllNotAvailable = -1;

// The platform file name of a library named the Windows way: "Quandrell.dll" ->
// "libQuandrell.so", "Lusbapi.dll" -> "libLusbapi.so". A name without ".dll" is returned as it
// is (a path or an already platform-style name).
QString platformLibraryName(const QString& name);

// Where a library would be loaded from: "<program folder>/<name>" when that file exists, else
// the path the system's library search finds (empty when it finds none). A name with a '/' is
// taken as a path. Windows names are mapped first.
QString findLibrary(const QString& name);

// One shared library, loaded once on demand (RTLD_NOW | RTLD_LOCAL) and kept loaded.
class DllLibrary {
public:
    explicit DllLibrary(const QString& name);
    ~DllLibrary();
    DllLibrary(const DllLibrary&) = delete;
    DllLibrary& operator=(const DllLibrary&) = delete;

    // Loads the library if that was not tried yet; true when it is loaded.
    bool load();
    bool isLoaded() const { return m_handle != nullptr; }
    // The file actually loaded (empty when not loaded) and the loader's last complaint.
    QString loadedPath() const { return m_path; }
    QString errorText() const { return m_error; }

    // Address of an exported symbol, or nullptr (loads the library first).
    void* symbol(const char* name);

    // Tests: forget the loaded library and look for `name` next time. Bumps generation() so
    // that bound exports look their address up again.
    void reset(const QString& name);
    unsigned generation() const { return m_generation; }

private:
    QString m_name;
    QString m_path;
    QString m_error;
    void* m_handle = nullptr;
    bool m_tried = false;
    unsigned m_generation = 0;
};

// The program's libQuandrell.so.
DllLibrary& quandrellLibrary();

// The address of one export of libQuandrell.so, looked up at first use and again after the
// library was reset.
class DllSymbol {
public:
    constexpr explicit DllSymbol(const char* name) : m_name(name) {}
    void* address();
    const char* name() const { return m_name; }

private:
    const char* m_name;
    void* m_address = nullptr;
    unsigned m_generation = 0;
    bool m_bound = false;
};

// One export of libQuandrell.so, bound at its first call. Calling it with the library or the
// export missing returns `unavailable` (DllNotAvailable for int32 results, a null pointer or
// zero for other results; nothing for void) and does nothing else.
template <typename Sig>
class DllExport;

template <typename R, typename... A>
class DllExport<R(A...)> {
    struct Empty {};
    using Stored = std::conditional_t<std::is_void_v<R>, Empty, R>;

public:
    using Fn = R (*)(A...);

    constexpr explicit DllExport(const char* name, Stored unavailable = defaultUnavailable())
        : m_symbol(name), m_unavailable(unavailable)
    {
    }

    // True when the export can be called.
    bool available() { return m_symbol.address() != nullptr; }
    // The export's address (nullptr when missing), bound now: a call through it needs no
    // binding, so that other threads can make it.
    Fn bound() { return reinterpret_cast<Fn>(m_symbol.address()); }

    R operator()(A... args)
    {
        Fn f = reinterpret_cast<Fn>(m_symbol.address());
        if constexpr (std::is_void_v<R>) {
            if (f) f(args...);
        } else {
            if (!f) return m_unavailable;
            return f(args...);
        }
    }

private:
    static constexpr Stored defaultUnavailable()
    {
        if constexpr (std::is_same_v<R, int32_t>)
            return DllNotAvailable;
        else
            return Stored{};
    }

    DllSymbol m_symbol;
    [[no_unique_address]] Stored m_unavailable;
};

// The library declares its exports noexcept; they bind the same way.
template <typename R, typename... A>
class DllExport<R(A...) noexcept> : public DllExport<R(A...)> {
public:
    using DllExport<R(A...)>::DllExport;
};

// ---- the exports ----
inline DllExport<decltype(::QuandrellFileVersion)> QuandrellFileVersion{"QuandrellFileVersion"};

// The version text of libQuandrell.so through its export ("3.4.20.630"); empty when the library
// or the export is missing.
QString quandrellVersion();

// The file version of a library, in place of the version resource of a Windows file: the
// library named (Windows names mapped: "Quandrell.dll", "Lusbapi.dll") is found like
// findLibrary, and its export "<Base>FileVersion" (QuandrellFileVersion, LusbapiFileVersion) is
// asked for the text. Empty when the file, the export or a text is missing. The library is
// loaded only for the question and unloaded again.
QString ReadFileVersion(const QString& name);

}  // namespace dll
