#include "UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

QString problemWith(const QString& path, const QString& why)
{
    return QStringLiteral("trelvane: cannot prepare the folder %1: %2").arg(QDir::toNativeSeparators(path), why);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A folder of the user's own: made when missing, kept when there (or when a
// link to a folder is there). Another start making it at the same moment
// counts as made.
std::optional<QString> ensureFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0) {
        if (::mkdir(encoded.constData(), 0777) == 0)
            return std::nullopt;
        const int error = errno;
        if (error != EEXIST || ::stat(encoded.constData(), &info) != 0)
            return problemWith(path, systemError(error));
    }
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    return problemWith(path, QStringLiteral("a file is where the folder should be"));
}

// The folders above the user's folder, each made when missing, with the
// system's reason when one cannot be.
std::optional<QString> ensureFolders(const QString& path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path)
        return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::nullopt;
    if (auto problem = ensureFolders(parent))
        return problem;
    return ensureFolder(path);
}

// A link to the shared copy, as it must stand: no more to do.
bool pointsAt(const QString& path, const QString& target)
{
    return QFileInfo(path).isSymLink() && QFile::symLinkTarget(path) == QFileInfo(target).absoluteFilePath();
}

// A link to the shared copy: made when missing, pointed at the shared copy
// when it is a link to anything else (an earlier installation's), and kept
// when the user put a folder of their own there.
std::optional<QString> ensureLink(const QString& path, const QString& target)
{
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray encodedTarget = QFile::encodeName(target);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0) {
        if (::symlink(encodedTarget.constData(), encoded.constData()) == 0)
            return std::nullopt;
        // Another start may have put it there at the same moment.
        const int error = errno;
        if (error != EEXIST || ::lstat(encoded.constData(), &info) != 0)
            return problemWith(path, systemError(error));
    }
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    if (!S_ISLNK(info.st_mode))
        return problemWith(path, QStringLiteral("a file is where the folder should be"));
    if (pointsAt(path, target))
        return std::nullopt;
    // A new link beside it, under a name nobody uses, renamed over it: the
    // old one stays until the new one is in place, and nothing of the
    // user's is in the way.
    const QFileInfo where(path);
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray fresh = QFile::encodeName(
            where.absolutePath() + QStringLiteral("/.") + where.fileName() + QStringLiteral(".new-") +
            QString::number(QRandomGenerator::global()->generate(), 36));
        if (::symlink(encodedTarget.constData(), fresh.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return problemWith(path, systemError(errno));
        }
        // Exchanged rather than renamed over: should the user have put a
        // file there since the look above, it comes back untouched.
        if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, encoded.constData(), RENAME_EXCHANGE) != 0) {
            const int error = errno;
            ::unlink(fresh.constData());
            return problemWith(path, systemError(error));
        }
        struct stat replaced {};
        if (::lstat(fresh.constData(), &replaced) == 0 && !S_ISLNK(replaced.st_mode)) {
            ::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, encoded.constData(), RENAME_EXCHANGE);
            ::unlink(fresh.constData());
            return std::nullopt;
        }
        ::unlink(fresh.constData());
        return std::nullopt;
    }
    return problemWith(path, systemError(EEXIST));
}

} // namespace

QString userFolderPath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification counts only an absolute path.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/trelvane"));
}

std::optional<QString> prepareUserFolder(const QString& folder, const QString& sharedData)
{
    const QString shared = QDir(sharedData).absolutePath();
    if (auto problem = ensureFolders(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())))
        return problem;
    const QByteArray encoded = QFile::encodeName(folder);
    if (::access(encoded.constData(), W_OK | X_OK) != 0)
        return problemWith(folder, systemError(errno));
    const QDir user(folder);
    for (const char* own : {"Converted", "Logos", "Logos/Backup"})
        if (auto problem = ensureFolder(user.filePath(QLatin1String(own))))
            return problem;
    for (const char* sharedPart : {"Pictures", "Logos/Anzel", "Logos/Tavi", "Logos/Sample"})
        if (auto problem = ensureLink(user.filePath(QLatin1String(sharedPart)),
                                      shared + QLatin1Char('/') + QLatin1String(sharedPart)))
            return problem;
    return std::nullopt;
}

} // namespace app
