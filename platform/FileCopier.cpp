#include "FileCopier.h"

#include "AppError.h"
#include "FileDescriptor.h"
#include "FolderBeneath.h"
#include "FolderTree.h"
#include "FullWrite.h"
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
QByteArray stagingPrefix(const QByteArray& targetName) { return "." + targetName + "."; }

// Removes the staging files that an earlier copier, killed half way, left
// beside a target. A copy under way holds a lock on its staging file, so only
// the files nobody holds are removed.
void removeLeftoverStaging(int folder, const QByteArray& targetName)
{
    const QByteArray prefix = stagingPrefix(targetName);
    for (const QByteArray& name : folderEntryNames(folder)) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        FileDescriptor leftover(
            ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        if (leftover.valid() && ::fstat(leftover.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, name.constData(), 0);
    }
}

// A staging name: the prefix and six random letters and digits.
QByteArray withRandomName(const QByteArray& prefix)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

// The file a copy in progress writes, in the target's open folder. Where the
// file system allows, it has no name until it is put in place (O_TMPFILE),
// so that a copier killed half way leaves nothing behind; elsewhere it is a
// hidden file beside the target, which the next copy there removes if it is
// left. Either way it is locked while in use, and removed unless committed.
class PendingFile final {
public:
    PendingFile(int folder, const QByteArray& targetName) : m_folder(folder), m_prefix(stagingPrefix(targetName))
    {
        removeLeftoverStaging(folder, targetName);
        m_fd.reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (!m_fd.valid()) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                m_error = errno;
                return;
            }
            for (int attempt = 0; attempt < 100 && !m_fd.valid(); ++attempt) {
                m_name = withRandomName(m_prefix);
                m_fd.reset(::openat(folder, m_name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                if (!m_fd.valid() && errno != EEXIST)
                    break;
            }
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
            ::unlinkat(m_folder, m_name.constData(), 0);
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
        if (::renameat(m_folder, m_name.constData(), m_folder, target.constData()) != 0)
            throw AppError::fromErrno(errno, errorName);
        m_committed = true;
        m_fd.close();
    }

private:
    void nameUnnamed(const QString& errorName)
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = withRandomName(m_prefix);
            if (::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = name;
                m_named = true;
                return;
            }
            if (errno != EEXIST)
                throw AppError::fromErrno(errno, errorName);
        }
        throw AppError::fromErrno(EEXIST, errorName);
    }

    int m_folder;
    QByteArray m_prefix;
    QByteArray m_name;
    FileDescriptor m_fd;
    int m_error = 0;
    bool m_created = false;
    bool m_named = false;
    bool m_committed = false;
};

void writeAll(int fd, const char* data, ssize_t size, const QString& target)
{
    if (const int error = writeFully(fd, data, static_cast<size_t>(size)))
        throw AppError::fromErrno(error, target);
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

// A new file is no more readable than its source: the source's permission
// bits, less the umask, as cp gives them.
mode_t modeForNewFile(mode_t sourceMode)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return sourceMode & 0777 & ~mask;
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
    // Where a copy to the target writes, found from a folder's descriptor:
    // beneath drive C: for a path on it, so that no link (or link swapped in
    // meanwhile) takes the write out of the drive; from the host's root for
    // any other path.
    FilePlace placeOf(const QString& windowsPath, const QString& hostPath, int* error)
    {
        if (!isOnDriveC(windowsPath))
            return beneath(m_hostRoot, QStringLiteral("/"), {QStringLiteral("/")}, hostPath, error);
        const QString driveC = m_host.driveC();
        return beneath(m_driveC, driveC, {driveC, QFileInfo(driveC).canonicalFilePath()}, hostPath, error);
    }

private:
    struct Folder {
        QString path;
        bool exists;
    };
    FilePlace beneath(FileDescriptor& root, const QString& rootPath, const QStringList& rootPaths,
                      const QString& hostPath, int* error)
    {
        const QString prefix = rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/');
        if (!hostPath.startsWith(prefix)) {
            *error = EXDEV;
            return FilePlace();
        }
        if (!root.valid())
            root.reset(::open(QFile::encodeName(rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!root.valid()) {
            *error = errno;
            return FilePlace();
        }
        return FolderBeneath(root.get(), rootPaths).place(QFile::encodeName(hostPath.mid(prefix.size())), error);
    }

    const WindowsHost m_host;
    QHash<QString, Folder> m_folders;
    FileDescriptor m_driveC;
    FileDescriptor m_hostRoot;
};

// One file copied to a temporary name beside its target, not yet durable
// and not yet in place. Dropped uncommitted, it leaves no trace. Errors name
// the files as the caller did; the work is done on the host's paths, and
// from the target's folder on, on that open folder alone.
class StagedCopy final {
public:
    StagedCopy(const QString& source, const QString& target, BatchPathMapper& paths);

    // The single copy's flush: this file's data alone.
    void syncData()
    {
        if (::fdatasync(m_pending->fd()) != 0)
            throw AppError::fromErrno(errno, m_target);
    }
    void commit() { m_pending->commitAs(m_place.name, m_target); }
    dev_t device() const { return m_device; }
    int folder() const { return m_place.folder.get(); }
    const QString& target() const { return m_target; }

private:
    QString m_target;
    FilePlace m_place;
    std::unique_ptr<PendingFile> m_pending;
    dev_t m_device = 0;
};

StagedCopy::StagedCopy(const QString& source, const QString& target, BatchPathMapper& paths) : m_target(target)
{
    const QString sourcePath = paths.toHostPath(source);
    const QString targetPath = paths.toHostPath(target);

    // Opened without waiting: a FIFO's open would block until a writer came.
    FileDescriptor in(::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in.valid())
        throw AppError::fromErrno(errno == ENOTDIR ? ENOENT : errno, source);
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        throw AppError(ErrorCode::PathFileAccessError, source);
    ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);

    // The target's folder, its links followed (and the target's own, which
    // is written through); a way out of drive C: is refused.
    int placeError = 0;
    m_place = paths.placeOf(target, targetPath, &placeError);
    if (!m_place.folder.valid()) {
        if (placeError == EXDEV || placeError == ELOOP)
            throw AppError(ErrorCode::PathFileAccessError, target);
        if (placeError == ENOENT || placeError == ENOTDIR)
            throw AppError(ErrorCode::PathNotFound, target);
        throw AppError::fromErrno(placeError, target);
    }
    const int folder = m_place.folder.get();
    const QByteArray name = m_place.name;

    struct stat existing {};
    const bool replacing = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        throw AppError(ErrorCode::PathFileAccessError, target);
    // A target that may not be written is refused, although renaming over
    // it would succeed in a writable folder.
    if (replacing && ::faccessat(folder, name.constData(), W_OK, 0) != 0)
        throw AppError::fromErrno(errno, target);

    m_pending = std::make_unique<PendingFile>(folder, name);
    if (!m_pending->valid())
        throw AppError::fromErrno(m_pending->error(), target);

    const off_t copied = copyContent(in.get(), m_pending->fd(), source, target);
    struct stat written {};
    if (::fstat(m_pending->fd(), &written) != 0 || written.st_size != copied ||
        copied != sourceInfo.st_size)
        throw AppError(ErrorCode::DeviceIoError, source);
    m_device = written.st_dev;

    const mode_t mode = replacing ? (existing.st_mode & 07777) : modeForNewFile(sourceInfo.st_mode);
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
        if (::syncfs(copy->folder()) != 0)
            throw AppError::fromErrno(errno, copy->target());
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
