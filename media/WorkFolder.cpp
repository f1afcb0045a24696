#include "WorkFolder.h"

#include "platform/AppError.h"
#include "platform/AppInfo.h"
#include "platform/FolderTree.h"
#include "platform/TemporaryFolder.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace media {

namespace {

const char* const markerName = ".in-use";

// A folder just made by another program may not hold its lock yet.
constexpr qint64 newFolderSeconds = 60;

// The six characters that stand for the X's of mkdtemp.
const char nameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray freshName()
{
    QByteArray name = QFile::encodeName(platform::appinfo::title()) + '-';
    for (int i = 0; i < 6; ++i)
        name += nameLetters[QRandomGenerator::global()->bounded(int(sizeof nameLetters - 1))];
    return name;
}

bool isWorkFolderName(const QByteArray& name)
{
    static const QRegularExpression pattern(QStringLiteral("^%1-[A-Za-z0-9]{6}$")
                                                .arg(QRegularExpression::escape(platform::appinfo::title())));
    return pattern.match(QFile::decodeName(name)).hasMatch();
}

int openTemporaryFolder()
{
    return ::open(QFile::encodeName(platform::temporaryFolderPath()).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool lockNow(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// A folder in the temporary folder left by a killed program of this user's,
// locked for its removal; or nothing, when it is anything else.
bool isAbandoned(int temporary, const QByteArray& name, const struct stat& parent, struct stat* listed)
{
    if (!isWorkFolderName(name) || ::fstatat(temporary, name.constData(), listed, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(listed->st_mode) || listed->st_uid != ::geteuid() || listed->st_dev != parent.st_dev)
        return false;
    if (QDateTime::currentSecsSinceEpoch() - listed->st_mtime < newFolderSeconds)
        return false;
    return true;
}

} // namespace

std::unique_ptr<WorkFolder> WorkFolder::make()
{
    const QString temporary = platform::temporaryFolderPath();
    const auto refused = [&](int error) { return platform::AppError::fromErrno(error, temporary); };
    std::unique_ptr<WorkFolder> folder(new WorkFolder);
    folder->m_parent.reset(openTemporaryFolder());
    if (!folder->m_parent.valid())
        throw refused(errno);
    for (int attempt = 0;; ++attempt) {
        folder->m_name = freshName();
        if (::mkdirat(folder->m_parent.get(), folder->m_name.constData(), 0700) == 0)
            break;
        if (errno != EEXIST || attempt == 100)
            throw refused(errno);
    }
    folder->m_shownPath = temporary + QLatin1Char('/') + QFile::decodeName(folder->m_name);
    folder->m_folder.reset(::openat(folder->m_parent.get(), folder->m_name.constData(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Locked before anything is in it, and the lock file, made only now,
    // is locked as well: earlier versions of the program look for that.
    if (!folder->m_folder.valid() || ::fstat(folder->m_folder.get(), &folder->m_identity) != 0 ||
        !lockNow(folder->m_folder.get()))
        throw refused(errno);
    ::fchmod(folder->m_folder.get(), 0700);
    folder->m_marker.reset(
        ::openat(folder->m_folder.get(), markerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!folder->m_marker.valid() || !lockNow(folder->m_marker.get()))
        throw refused(errno);
    return folder;
}

WorkFolder::~WorkFolder()
{
    if (m_folder.valid())
        platform::FolderTree::removeAt(m_parent.get(), m_name, m_identity);
}

QString WorkFolder::path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_folder.get()); }

bool WorkFolder::exists() const
{
    struct stat now {};
    return ::fstatat(m_parent.get(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == m_identity.st_dev && now.st_ino == m_identity.st_ino;
}

void WorkFolder::removeLeftovers()
{
    platform::FileDescriptor temporary(openTemporaryFolder());
    struct stat parent {};
    if (!temporary.valid() || ::fstat(temporary.get(), &parent) != 0)
        return;
    for (const QByteArray& name : platform::folderEntryNames(temporary.get())) {
        struct stat listed {};
        if (!isAbandoned(temporary.get(), name, parent, &listed))
            continue;
        platform::FileDescriptor folder(
            ::openat(temporary.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (!folder.valid() || ::fstat(folder.get(), &opened) != 0 || opened.st_ino != listed.st_ino ||
            opened.st_dev != listed.st_dev)
            continue;
        // Only a folder with the program's lock file in it is the program's.
        platform::FileDescriptor marker(
            ::openat(folder.get(), markerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat markerInfo {};
        if (!marker.valid() || ::fstat(marker.get(), &markerInfo) != 0 || !S_ISREG(markerInfo.st_mode) ||
            markerInfo.st_uid != ::geteuid())
            continue;
        // Held while it goes, so two starts never remove the same folder.
        if (lockNow(folder.get()) && lockNow(marker.get()))
            platform::FolderTree::removeAt(temporary.get(), name, listed);
    }
}

} // namespace media
