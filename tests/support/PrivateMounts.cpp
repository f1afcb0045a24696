/*
 * Gives a test process its own mount namespace and the mounts it needs inside it. Each step
 * returns false on failure and, when asked, fills why with the step's name and the errno text.
 * enterPrivateMountNamespace must come first, so that the tmpfs, read-only and bind mounts made
 * afterwards stay inside this process; unmount then detaches them.
 */
#include "PrivateMounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace privatemounts {

namespace {

// Reads errno, so it must run straight after the failing system call.
bool fail(QString* why, const QString& what)
{
    if (why)
        *why = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A partial write counts as a failure.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

} // namespace

bool enterPrivateMountNamespace(QString* why)
{
    // Root can take a mount namespace alone; anyone else first needs a user namespace, inside
    // which they become root.
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return fail(why, QStringLiteral("unshare(CLONE_NEWNS)"));
    } else {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return fail(why, QStringLiteral("unshare(CLONE_NEWUSER | CLONE_NEWNS)"));
        // Its result is ignored; the maps then make id 0 inside stand for the caller's own user
        // and group, one id wide.
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return fail(why, QStringLiteral("writing the user namespace's id maps"));
    }
    // Marking / private, recursively, keeps later mounts from spreading back to the parent
    // namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail(why, QStringLiteral("making / private"));
    return true;
}

bool mountTmpfs(const QString& folder, qint64 bytes, QString* why)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return fail(why, QStringLiteral("mounting a tmpfs on ") + folder);
    return true;
}

bool remountReadOnly(const QString& folder, QString* why)
{
    if (::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                nullptr) != 0)
        return fail(why, QStringLiteral("remounting read-only ") + folder);
    return true;
}

bool bindReadOnly(const QString& path, QString* why)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mount(encoded.constData(), encoded.constData(), nullptr, MS_BIND, nullptr) != 0)
        return fail(why, QStringLiteral("binding ") + path);
    // The first bind mount takes no read-only flag, so a second remount of the binding makes it
    // read-only.
    if (::mount(nullptr, encoded.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return fail(why, QStringLiteral("making the binding read-only: ") + path);
    return true;
}

bool unmount(const QString& folder)
{
    // MNT_DETACH unmounts lazily, so a folder still in use is detached too.
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}

} // namespace privatemounts
