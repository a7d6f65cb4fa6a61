/*
 * Checks how the program finds a shared library and calls exports that may be absent. The tests
 * follow the path of a call: a Windows name becomes a shared object's name, the name becomes a
 * path, and a bound export is looked up in the library found there. The binding is one object
 * shared by the tests, so a test that needs another library points it there through a guard that
 * puts the usual name back at the end of its scope.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "model/DllBinding.h"

using namespace dll;

namespace {
// Points the program's library binding elsewhere for one test and back afterwards.
struct LibraryNamed {
    explicit LibraryNamed(const QString& name) { quandrellLibrary().reset(name); }
    // Puts back the fixed usual name, not the one held before, so guards must not be nested. As a
    // destructor it also runs when a failed ASSERT leaves the test early.
    ~LibraryNamed() { quandrellLibrary().reset(QStringLiteral("libQuandrell.so")); }
};

QString binFile(const char* name)
{
    return QString::fromStdString(testsupport::binDir()) + u'/' + QString::fromLatin1(name);
}
}  // namespace

TEST(DllBinding, WindowsLibraryNamesMapToSharedObjects)
{
    // The ending is matched in any letter case while the stem keeps its own. A shared object's
    // name and a name with a folder pass through unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Quandrell.dll", "libQuandrell.so"},
        {"Lusbapi.dll", "libLusbapi.so"},
        {"LUSBAPI.DLL", "libLUSBAPI.so"},
        {"libQuandrell.so", "libQuandrell.so"},
        {"/opt/x/Lusbapi.dll", "/opt/x/Lusbapi.dll"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platformLibraryName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(DllBinding, FindsLibrariesBesideTheProgramFirstThenThroughTheSystemSearch)
{
    EXPECT_EQ(findLibrary(QStringLiteral("Quandrell.dll")), binFile("libQuandrell.so"));
    // The folder of the C library differs between systems, so the test asks for an absolute path
    // to an existing file instead of a fixed text.
    const QString libc = findLibrary(QStringLiteral("libc.so.6"));
    EXPECT_FALSE(libc.isEmpty());
    EXPECT_TRUE(QFileInfo(libc).isAbsolute() && QFileInfo(libc).exists()) << libc.toStdString();
    // Not found is an empty text, for a bare name and for a full path alike.
    EXPECT_EQ(findLibrary(QStringLiteral("NoSuchLibrary.dll")), QString());
    EXPECT_EQ(findLibrary(QStringLiteral("/no/such/libX.so")), QString());
}

TEST(DllBinding, TheBuiltLibraryReportsItsVersionThroughTheBoundExport)
{
    EXPECT_TRUE(dll::QuandrellFileVersion.available());
    EXPECT_EQ(quandrellVersion(), QStringLiteral("3.4.20.630"));
    // Shows that the calls above were answered by the copy beside the program, not by one of the
    // same name elsewhere.
    EXPECT_EQ(quandrellLibrary().loadedPath(), binFile("libQuandrell.so"));
    EXPECT_EQ(ReadFileVersion(QStringLiteral("Quandrell.dll")), QStringLiteral("3.4.20.630"));
}

TEST(DllBinding, AMissingLibraryOrExportAnswersNotAvailableWithoutCrashing)
{
    // The export object outlives a single test and may already be bound, so the reset has to make
    // it look its function up again.
    LibraryNamed missing(QStringLiteral("libNoSuchQuandrell.so"));
    EXPECT_FALSE(dll::QuandrellFileVersion.available());
    EXPECT_EQ(dll::QuandrellFileVersion(), nullptr);
    EXPECT_EQ(quandrellVersion(), QString());
    EXPECT_FALSE(quandrellLibrary().isLoaded());
    EXPECT_FALSE(quandrellLibrary().errorText().isEmpty());

    DllExport<int32_t(int32_t, double*)> statusCall{"NoSuchExport"};
    // The argument must keep 1.5: a call that could not be made writes no result.
    double out = 1.5;
    EXPECT_EQ(statusCall(3, &out), DllNotAvailable);
    EXPECT_EQ(out, 1.5);
    DllExport<void(int)> voidCall{"NoSuchExport"};
    // A void call has no value to report the failure with; it does nothing, and available() tells
    // the difference.
    voidCall(1);
    EXPECT_FALSE(voidCall.available());
}

TEST(DllBinding, ExportsMissingFromAPresentLibraryAreNotAvailable)
{
    DllExport<int32_t(void)> absent{"QuandrellNoSuchExport"};
    EXPECT_EQ(absent(), DllNotAvailable);
    // The second argument is the answer given while the export is absent, for return types that
    // have no status code.
    DllExport<const char*(void)> custom{"QuandrellNoSuchText", "none"};
    EXPECT_STREQ(custom(), "none");
}

TEST(DllBinding, BindingFollowsTheLibraryAfterAReset)
{
    {
        LibraryNamed other(binFile("libQdlVersioned.so"));
        EXPECT_EQ(dll::QuandrellFileVersion(), nullptr);  // that library has no such export
        DllExport<int(void)> something{"QdlSomething"};
        EXPECT_EQ(something(), 7);
    }
    // The guard is gone here. The null answer from the other library must not be remembered: the
    // export is looked up again in the usual one.
    EXPECT_EQ(quandrellVersion(), QStringLiteral("3.4.20.630"));
}

TEST(DllBinding, ReadFileVersionAsksTheLibrarysOwnVersionExport)
{
    EXPECT_EQ(ReadFileVersion(QStringLiteral("QdlVersioned.dll")), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(ReadFileVersion(binFile("libQdlVersioned.so")), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(ReadFileVersion(QStringLiteral("QdlUnversioned.dll")), QString());  // no version export
    EXPECT_EQ(ReadFileVersion(QStringLiteral("NoSuchLibrary.dll")), QString());
    // A file that is not a library at all.
    const QString fake = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/libFake.so");
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    // Closing writes out the buffered bytes before the file is read as a library. The file exists,
    // so the empty answer does not come from a missing path.
    f.close();
    EXPECT_EQ(ReadFileVersion(fake), QString());
}
