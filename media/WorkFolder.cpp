#include "WorkFolder.h"

#include "platform/AppError.h"
#include "platform/AppInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace {

const char* const lockName = ".in-use";

// A folder just made by another program may not hold its lock yet.
constexpr qint64 newFolderSeconds = 60;

} // namespace

QString WorkFolder::namePattern()
{
    return QDir::tempPath() + QLatin1Char('/') + platform::appinfo::title() + QStringLiteral("-XXXXXX");
}

std::unique_ptr<WorkFolder> WorkFolder::make()
{
    std::unique_ptr<WorkFolder> folder(new WorkFolder);
    if (!folder->m_dir.isValid())
        throw platform::AppError(platform::ErrorCode::PathFileAccessError, folder->m_dir.path());
    const QByteArray lock = QFile::encodeName(folder->filePath(QString::fromLatin1(lockName)));
    folder->m_lock.reset(::open(lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!folder->m_lock.valid() || ::flock(folder->m_lock.get(), LOCK_EX | LOCK_NB) != 0)
        throw platform::AppError(platform::ErrorCode::PathFileAccessError, folder->m_dir.path());
    return folder;
}

bool WorkFolder::exists() const { return QFileInfo(path()).isDir(); }

void WorkFolder::removeLeftovers()
{
    const QString prefix = platform::appinfo::title() + QLatin1Char('-');
    const QFileInfoList candidates =
        QDir(QDir::tempPath()).entryInfoList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::NoDotAndDotDot |
                                                                                      QDir::Hidden | QDir::System);
    for (const QFileInfo& candidate : candidates) {
        // Only real folders of this user's: the temporary folder is shared.
        struct stat info {};
        const QByteArray path = QFile::encodeName(candidate.absoluteFilePath());
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        const QByteArray lockPath = path + '/' + lockName;
        platform::FileDescriptor lock(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        const bool unlocked = lock.valid() ? ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0
                                           : candidate.lastModified().secsTo(QDateTime::currentDateTime()) >
                                                 newFolderSeconds;
        if (unlocked)
            QDir(candidate.absoluteFilePath()).removeRecursively();
    }
}

} // namespace media
