#include "FileCopier.h"

#include "AppError.h"
#include "FileDescriptor.h"
#include "WindowsHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The staging files of a target are named after it: ".<name>.XXXXXX".
QByteArray stagingPattern(const QString& folder, const QString& targetName)
{
    return QFile::encodeName(folder + QStringLiteral("/.") + targetName + QStringLiteral(".XXXXXX"));
}

// Removes the staging files that an earlier copier, killed half way, left
// beside a target. A copy under way holds a lock on its staging file, so only
// the files nobody holds are removed.
void removeLeftoverStaging(const QString& folder, const QString& targetName)
{
    const QString prefix = QStringLiteral(".") + targetName + QStringLiteral(".");
    const QStringList names =
        QDir(folder).entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        FileDescriptor leftover(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (leftover.valid() && ::fstat(leftover.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
}

// Replaces the X's at the end of a pattern with random letters and digits.
QByteArray withRandomName(QByteArray pattern)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (qsizetype i = pattern.size() - 6; i < pattern.size(); ++i)
        pattern[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return pattern;
}

// The file a copy in progress writes, in the target's folder. Where the file
// system allows, it has no name until it is put in place (O_TMPFILE), so that
// a copier killed half way leaves nothing behind; elsewhere it is a hidden
// file beside the target, which the next copy there removes if it is left.
// Either way it is locked while in use, and removed unless committed.
class PendingFile final {
public:
    explicit PendingFile(const QString& folder, const QString& targetName)
        : m_pattern(stagingPattern(folder, targetName))
    {
        removeLeftoverStaging(folder, targetName);
        m_fd.reset(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (!m_fd.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                m_error = errno;
                return;
            }
            m_path = m_pattern;
            m_fd.reset(::mkostemp(m_path.data(), O_CLOEXEC));
            if (!m_fd.valid()) {
                m_error = errno;
                return;
            }
            m_named = true;
        }
        ::flock(m_fd.get(), LOCK_EX | LOCK_NB);
        m_created = true;
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (m_named && !m_committed)
            ::unlink(m_path.constData());
    }

    bool valid() const { return m_created; }
    // Why the file could not be made.
    int error() const { return m_error; }
    int fd() const { return m_fd.get(); }

    // Puts the file in place of the target. An unnamed file is linked under a
    // staging name first (a link cannot replace a file), then renamed.
    void commitAs(const QByteArray& target, const QString& errorName)
    {
        if (!m_named)
            nameUnnamed(errorName);
        if (::rename(m_path.constData(), target.constData()) != 0)
            throw AppError::fromErrno(errno, errorName);
        m_committed = true;
        m_fd.close();
    }

private:
    void nameUnnamed(const QString& errorName)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = withRandomName(m_pattern);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_path = name;
                m_named = true;
                return;
            }
            if (errno != EEXIST)
                throw AppError::fromErrno(errno, errorName);
        }
        throw AppError::fromErrno(EEXIST, errorName);
    }

    QByteArray m_pattern;
    QByteArray m_path;
    FileDescriptor m_fd;
    int m_error = 0;
    bool m_created = false;
    bool m_named = false;
    bool m_committed = false;
};

// Follows a chain of symbolic links to the file that a write would reach.
QString followLinks(QString path)
{
    for (int hops = 0; hops < 40 && QFileInfo(path).isSymLink(); ++hops) {
        const QString next = QFileInfo(path).symLinkTarget();
        if (next.isEmpty())
            break;
        path = next;
    }
    return path;
}

void writeAll(int fd, const char* data, ssize_t size, const QString& target)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw AppError::fromErrno(errno, target);
        if (written == 0)
            throw AppError(ErrorCode::DiskFull, target);
        data += written;
        size -= written;
    }
}

// Copies the open source into the pending file; returns the bytes copied.
off_t copyContent(int from, int to, const QString& source, const QString& target)
{
    char buffer[64 * 1024];
    off_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw AppError(ErrorCode::DeviceIoError, source);
        if (got == 0)
            return total;
        writeAll(to, buffer, got, target);
        total += got;
    }
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Maps the Windows paths of a batch to the host's, each folder looked up
// once: a batch's files mostly share a few folders, and matching a folder's
// components without regard to case costs a look at every one of them.
class BatchPathMapper final {
public:
    QString toHostPath(const QString& windowsPath)
    {
        const qsizetype cut = std::max(windowsPath.lastIndexOf(QLatin1Char('\\')),
                                       windowsPath.lastIndexOf(QLatin1Char('/')));
        const QString name = windowsPath.mid(cut + 1);
        // Names that move between folders, paths with no folder part worth
        // keeping, and network paths (refused, naming the whole path) go the
        // whole way.
        const bool network = QString(windowsPath.left(2)).replace(QLatin1Char('\\'), QLatin1Char('/')) ==
                             QLatin1String("//");
        if (cut < 0 || network || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.endsWith(QLatin1Char(':')))
            return m_host.toHostPath(windowsPath);
        const QString folder = windowsPath.left(cut + 1);
        auto found = m_folders.constFind(folder);
        if (found == m_folders.constEnd()) {
            const QString hostFolder = m_host.toHostPath(folder);
            found = m_folders.insert(folder, {hostFolder, QFileInfo(hostFolder).isDir()});
        }
        QString hostFolder = found->path;
        const QString entry = found->exists ? findEntryIgnoringCase(hostFolder, name) : QString();
        if (!hostFolder.endsWith(QLatin1Char('/')))
            hostFolder += QLatin1Char('/');
        return hostFolder + (entry.isEmpty() ? name : entry);
    }

    static bool isOnDriveC(const QString& windowsPath)
    {
        return windowsPath.size() >= 2 && windowsPath.at(1) == QLatin1Char(':') &&
               windowsPath.at(0).toUpper() == QLatin1Char('C');
    }
    // Whether a host folder, its links followed, lies in drive C:.
    bool isInsideDriveC(const QString& hostFolder)
    {
        if (m_driveC.isEmpty())
            m_driveC = QFileInfo(m_host.driveC()).canonicalFilePath();
        const QString folder = QFileInfo(hostFolder).canonicalFilePath();
        return !m_driveC.isEmpty() && !folder.isEmpty() &&
               (folder == m_driveC || folder.startsWith(m_driveC + QLatin1Char('/')));
    }

private:
    struct Folder {
        QString path;
        bool exists;
    };
    const WindowsHost m_host;
    QHash<QString, Folder> m_folders;
    QString m_driveC;
};

// One file copied to a temporary name beside its target, not yet durable
// and not yet in place. Dropped uncommitted, it leaves no trace. Errors name
// the files as the caller did; the work is done on the host's paths.
class StagedCopy final {
public:
    StagedCopy(const QString& source, const QString& target, BatchPathMapper& paths);

    // The single copy's flush: this file's data alone.
    void syncData()
    {
        if (::fdatasync(m_pending->fd()) != 0)
            throw AppError::fromErrno(errno, m_target);
    }
    void commit() { m_pending->commitAs(m_encodedTarget, m_target); }
    dev_t device() const { return m_device; }
    const QString& folder() const { return m_folder; }

private:
    QString m_target;
    QString m_folder;
    QByteArray m_encodedTarget;
    std::unique_ptr<PendingFile> m_pending;
    dev_t m_device = 0;
};

StagedCopy::StagedCopy(const QString& source, const QString& target, BatchPathMapper& paths) : m_target(target)
{
    const QString sourcePath = paths.toHostPath(source);
    QString targetPath = paths.toHostPath(target);

    // Opened without waiting: a FIFO's open would block until a writer came.
    FileDescriptor in(::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.valid())
        throw AppError::fromErrno(errno == ENOTDIR ? ENOENT : errno, source);
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        throw AppError(ErrorCode::PathFileAccessError, source);
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);

    // One look at the target tells whether it is there, a link or a folder.
    struct stat existing {};
    m_encodedTarget = QFile::encodeName(targetPath);
    bool replacing = ::lstat(m_encodedTarget.constData(), &existing) == 0;
    if (replacing && S_ISLNK(existing.st_mode)) {
        targetPath = followLinks(targetPath);
        m_encodedTarget = QFile::encodeName(targetPath);
        replacing = ::stat(m_encodedTarget.constData(), &existing) == 0;
    }
    const QFileInfo targetInfo(targetPath);
    m_folder = targetInfo.absolutePath();
    if (!replacing && !QFileInfo(m_folder).isDir())
        throw AppError(ErrorCode::PathNotFound, target);
    // A path on drive C: stays in the prefix's drive_c, links and all.
    if (paths.isOnDriveC(target) && !paths.isInsideDriveC(m_folder))
        throw AppError(ErrorCode::PathFileAccessError, target);
    if (replacing && S_ISDIR(existing.st_mode))
        throw AppError(ErrorCode::PathFileAccessError, target);

    // A target that may not be written is refused, although renaming over
    // it would succeed in a writable folder.
    if (replacing && ::access(m_encodedTarget.constData(), W_OK) != 0)
        throw AppError::fromErrno(errno, target);

    m_pending = std::make_unique<PendingFile>(m_folder, targetInfo.fileName());
    if (!m_pending->valid())
        throw AppError::fromErrno(m_pending->error(), target);

    const off_t copied = copyContent(in.get(), m_pending->fd(), source, target);
    struct stat written {};
    if (::fstat(m_pending->fd(), &written) != 0 || written.st_size != copied ||
        copied != sourceInfo.st_size)
        throw AppError(ErrorCode::DeviceIoError, source);
    m_device = written.st_dev;

    const mode_t mode = replacing ? (existing.st_mode & 07777) : modeForNewFile();
    if ((written.st_mode & 07777) != mode)
        ::fchmod(m_pending->fd(), mode);
    const bool ownerDiffers = existing.st_uid != written.st_uid || existing.st_gid != written.st_gid;
    if (replacing && ownerDiffers && ::geteuid() == 0 &&
        ::fchown(m_pending->fd(), existing.st_uid, existing.st_gid) != 0) {
        // Keeping the old owner is a courtesy; the content is what counts.
    }
}

// Makes everything written to the file systems of the staged copies durable:
// one flush for each file system, whatever the number of files on it.
void flushFileSystems(const std::vector<std::unique_ptr<StagedCopy>>& staged)
{
    std::vector<dev_t> flushed;
    for (const auto& copy : staged) {
        if (std::find(flushed.begin(), flushed.end(), copy->device()) != flushed.end())
            continue;
        FileDescriptor folder(::open(QFile::encodeName(copy->folder()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid() || ::syncfs(folder.get()) != 0)
            throw AppError::fromErrno(errno, copy->folder());
        flushed.push_back(copy->device());
    }
}

} // namespace

void FileCopier::copyAll(const QList<CopyJob>& jobs)
{
    for (const CopyJob& job : jobs)
        copy(job.source, job.target);
}

void AtomicFileCopier::copy(const QString& source, const QString& target)
{
    BatchPathMapper paths;
    StagedCopy staged(source, target, paths);
    // The data (and the size that reads it back) is on disk before the
    // rename, so the target is either the old file or the whole new one.
    staged.syncData();
    staged.commit();
}

void AtomicFileCopier::copyAll(const QList<CopyJob>& jobs)
{
    BatchPathMapper paths;
    std::vector<std::unique_ptr<StagedCopy>> staged;
    std::optional<AppError> failure;
    for (const CopyJob& job : jobs) {
        try {
            staged.push_back(std::make_unique<StagedCopy>(job.source, job.target, paths));
        } catch (const AppError& error) {
            // The failed copy has removed its own temporary file; the ones
            // before it are still finished and put in place.
            failure = error;
            break;
        }
    }
    // As for a single copy, nothing is renamed before its data is on disk.
    flushFileSystems(staged);
    for (const auto& copy : staged)
        copy->commit();
    if (failure)
        throw *failure;
}

} // namespace platform
