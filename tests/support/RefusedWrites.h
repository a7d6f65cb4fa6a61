// What the tests of refused writes need: Qt's Russian translation as the program loads it (Qt
// then words some system errors in Russian of its own), and a folder in which no file can be
// made, with the system's reason.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTranslator>
#include <cerrno>
#include <memory>

#include "ui/Language.h"

namespace testsupport {

// Qt's Russian translation, installed for as long as this lives, in the test program's
// application object or one of its own. Nothing changes when the translation is missing.
class QtRussian {
public:
    QtRussian()
    {
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        loaded_ = translator_.load(platform::RussianLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                   platform::QtTranslationsFolder()) &&
                  QCoreApplication::installTranslator(&translator_);
    }
    ~QtRussian() { QCoreApplication::removeTranslator(&translator_); }
    QtRussian(const QtRussian&) = delete;
    QtRussian& operator=(const QtRussian&) = delete;
    bool loaded() const { return loaded_; }

private:
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
    QTranslator translator_;
    bool loaded_ = false;
};

// A folder in which no file can be made: one below `base` without write permission, or, for a
// test run as root, /sys, which refuses it to root too.
inline QString unwritableFolder(const QString& base)
{
    if (::geteuid() == 0) return QStringLiteral("/sys");
    const QString folder = base + QStringLiteral("/locked");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0500);
    return folder;
}

// The system's error number for a file made in the folder; 0 when it was made.
inline int creationRefusal(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}

}  // namespace testsupport
