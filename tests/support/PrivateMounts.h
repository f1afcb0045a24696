#pragma once

#include <QString>

#include <utility>

// Real mounts for tests, in a mount namespace of the test process's own, so
// that they vanish with it. enterPrivateMountNamespace() must run before any
// thread starts (first thing in main); as root it takes a plain mount
// namespace, as any other user a user namespace in which it is root.
namespace privatemounts {

bool enterPrivateMountNamespace(QString* why);
bool mountTmpfs(const QString& folder, qint64 bytes, QString* why);
bool remountReadOnly(const QString& folder, QString* why);
// Puts a read-only view of one file (or folder) over itself.
bool bindReadOnly(const QString& path, QString* why);
bool unmount(const QString& folder);

// Undoes a test's mount when it goes out of scope, before the folders under
// it are removed; does nothing while no path is set.
class UnmountAtEnd final {
public:
    explicit UnmountAtEnd(QString path = {}) : m_path(std::move(path)) {}
    UnmountAtEnd(const UnmountAtEnd&) = delete;
    UnmountAtEnd& operator=(const UnmountAtEnd&) = delete;
    ~UnmountAtEnd()
    {
        if (!m_path.isEmpty())
            unmount(m_path);
    }
    void set(const QString& path) { m_path = path; }

private:
    QString m_path;
};

} // namespace privatemounts
