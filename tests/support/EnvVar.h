// An environment variable set for one test, its old value (or its absence) put back after.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace testsupport {

struct EnvVar {
    EnvVar(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvVar()
    {
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;
    const char* m_name;
    QByteArray m_old;
};

}  // namespace testsupport
