// The desktop's opener (xdg-open) of a test's own, whatever the machine has installed: a script
// first on the PATH while the object lives, which notes the file it is given and ends with the
// code it is told. Or no opener at all: the PATH then holds only the test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

#include "EnvVar.h"
#include "TestSupport.h"

namespace reporttest {

class DesktopOpener {
public:
    // An opener that ends with `code`.
    void endsWith(int code)
    {
        QFile script(dir_ + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly)) << script.fileName().toStdString();
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1/asked'\nexit %2\n")
                         .arg(dir_)
                         .arg(code)
                         .toUtf8());
        script.close();
        QFile::setPermissions(script.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(dir_ + QStringLiteral("/asked"));
    }

    // No opener anywhere on the PATH.
    void missing()
    {
        QFile::remove(dir_ + QStringLiteral("/xdg-open"));
        QFile::remove(dir_ + QStringLiteral("/asked"));
        path_.reset();
        path_ = std::make_unique<testsupport::EnvVar>("PATH", dir_);
    }

    // The file the opener was given ("" when it was not started).
    QByteArray asked() const
    {
        QFile f(dir_ + QStringLiteral("/asked"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lets the events in until every opener started has ended and its end has been handled: the
    // program follows the opener with a process object of the application's, which it deletes
    // once it has handled the end. False only when one hangs for minutes.
    static bool waitUntilEnded()
    {
        return QTest::qWaitFor(
            [] { return QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty(); },
            5 * 60 * 1000);
    }

private:
    const QString dir_ = QString::fromStdString(testsupport::makeTempDir());
    std::unique_ptr<testsupport::EnvVar> path_ =
        std::make_unique<testsupport::EnvVar>("PATH", dir_ + u':' + qEnvironmentVariable("PATH"));
};

}  // namespace reporttest
