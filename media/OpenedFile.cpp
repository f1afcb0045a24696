/*
 * Keeps an opened file's descriptor with its size and change time at opening, then compares fresh
 * fstat results against them to tell whether it shrank or was rewritten; the /proc path reaches
 * that same file by name.
 */
#include "OpenedFile.h"

#include <sys/stat.h>

namespace media {

namespace {

bool statOf(int fd, struct stat& status) { return fd >= 0 && ::fstat(fd, &status) == 0; }

} // namespace

OpenedFile::OpenedFile(platform::FileDescriptor descriptor) : m_descriptor(std::move(descriptor))
{
    struct stat status {};
    if (statOf(m_descriptor.get(), status)) {
        m_size = status.st_size;
        m_changed = status.st_mtim;
    }
}

QString OpenedFile::readPath() const { return QStringLiteral("/proc/self/fd/%1").arg(m_descriptor.get()); }

bool OpenedFile::isCutShort() const
{
    struct stat status {};
    return statOf(m_descriptor.get(), status) && status.st_size < m_size;
}

bool OpenedFile::hasChanged() const
{
    struct stat status {};
    // A file that can no longer be stat'ed counts as changed, unlike isCutShort, which then says
    // false.
    if (!statOf(m_descriptor.get(), status))
        return true;
    return status.st_size != m_size || status.st_mtim.tv_sec != m_changed.tv_sec ||
           status.st_mtim.tv_nsec != m_changed.tv_nsec;
}

} // namespace media
