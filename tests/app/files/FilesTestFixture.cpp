/*
 * Runs a Python script to produce the data-file fixtures, then gives each test its own folder,
 * settings path, message sink and hooks. The fixture folder's path doubles as the flag of success:
 * it is set only after the script returned 0, and while it is empty SetUp skips the test.
 */
#include "FilesTestFixture.h"

#include <QFile>
#include <QProcess>

#include "SolidBlockStandIn.h"
#include "TestSupport.h"
#include "settings/SettingsStore.h"

namespace testfiles {

QString& DataFileTest::fixtureDir()
{
    static QString d;
    return d;
}

void DataFileTest::SetUpTestSuite()
{
    // The path is static, so a further suite built on this class reuses the fixtures instead of
    // running the script again.
    if (!fixtureDir().isEmpty()) return;
    const QString out = QString::fromStdString(testsupport::makeTempDir());
    const QString script = QString::fromStdString(testsupport::sourceDir()) + "/tests/app/files/qdlformat.py";
    const int rc = QProcess::execute(QStringLiteral("python3"), {script, QStringLiteral("fixtures"), out});
    if (rc == -2) return;  // no python3: the tests skip
    ASSERT_EQ(rc, 0) << "the independent writer could not make the fixtures";
    fixtureDir() = out;
}

void DataFileTest::SetUp()
{
    if (fixtureDir().isEmpty()) GTEST_SKIP() << "python3 is needed for the fixtures of the independent writer";
    dir = QString::fromStdString(testsupport::makeTempDir());
    qputenv("QUANDRELL_SETTINGS", (dir + "/Quandrell.ini").toLocal8Bit());
    platform::resetSettings();
    platform::setMessageSink(&sink);
    files::setFileHooks(&hooks);
    files::setSolidBlockReader(readSolidBlockStandIn);
}

void DataFileTest::TearDown()
{
    // The sink and the hooks are members of the test object, so the global pointers must be
    // cleared before it is destroyed.
    platform::setMessageSink(nullptr);
    files::setFileHooks(nullptr);
    files::setSolidBlockReader({});
}

QString DataFileTest::fixture(const char* name)
{
    return fixtureDir() + "/" + QString::fromUtf8(name);
}

QString DataFileTest::copyOf(const char* name)
{
    const QString to = dir + "/" + QString::fromUtf8(name);
    // QFile::copy does not overwrite: an earlier copy would stay, with whatever a test wrote to
    // it.
    QFile::remove(to);
    QFile::copy(fixture(name), to);
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

bool DataFileTest::open(const QString& path)
{
    g->PathFileData = path;
    return modFile::OpenDataFile(*g, *f);
}

QByteArray DataFileTest::settingsBytes()
{
    platform::settings().sync();
    return fileBytes(platform::settings().path());
}

QByteArray DataFileTest::fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testfiles
