#pragma once

#include <QByteArray>
#include <QtGlobal>

// An environment variable set (or unset) for as long as the object lives,
// then put back as it was.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // Unset.
    explicit ScopedEnvironment(const char* name) : m_name(name), m_old(qgetenv(name)) { qunsetenv(name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }

private:
    const char* m_name;
    QByteArray m_old;
};
