/*
 * Opens a path without blocking, so a FIFO cannot stall the open, keeps the descriptor only for a
 * regular file, and can hand it to a QFile that then closes it.
 */
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFile::RegularFile(const QString& hostPath)
{
    const int fd = ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        // ENOENT and ENOTDIR mean nothing is there; any other failure, such as EACCES, is Refused.
        m_outcome = m_error == ENOENT || m_error == ENOTDIR ? Outcome::Missing : Outcome::Refused;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_outcome = Outcome::NotRegular;
        return;
    }
    // Reads of a regular file block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = info.st_size;
    m_outcome = Outcome::Opened;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RegularFile::handTo(QFile& file, int openMode)
{
    if (m_fd < 0 || !file.open(m_fd, QIODevice::OpenMode(openMode), QFileDevice::AutoCloseHandle))
        return false;
    // Dropping the descriptor stops the destructor from closing it under the QFile.
    m_fd = -1;
    return true;
}

} // namespace platform
