#include "WindowsHost.h"

#include "AppError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString defaultPrefix()
{
    const QString fromEnvironment = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
    return QDir::homePath() + QStringLiteral("/.wine");
}

// Walks the components below an existing base folder, matching each one
// without regard to case for as long as the folders exist. ".." goes up one
// folder but never above the floor, as ".." at a drive's root stays there.
QString resolveBelow(QString base, const QStringList& components, const QString& floor)
{
    bool existing = QFileInfo(base).isDir();
    for (const QString& component : components) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (base != floor)
                base = QFileInfo(base).path();
            existing = QFileInfo(base).isDir();
            continue;
        }
        QString entry;
        if (existing) {
            entry = findEntryIgnoringCase(base, component);
            existing = !entry.isEmpty();
        }
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        base += existing ? entry : component;
        existing = existing && QFileInfo(base).isDir();
    }
    return base;
}

} // namespace

QString findEntryIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    // One pass over the folder, keeping only the best match: a folder of
    // thousands of files (a system folder) is never held as a sorted list.
    QString found;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString entry = entries.fileName();
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entry < found))
            found = entry;
    }
    return found;
}

WindowsHost::WindowsHost() : m_prefix(defaultPrefix()) {}

WindowsHost::WindowsHost(QString prefix) : m_prefix(std::move(prefix)) {}

QString WindowsHost::driveC() const { return m_prefix + QStringLiteral("/drive_c"); }

void WindowsHost::requireOwnPrefix() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_prefix).constData(), &info) != 0 || info.st_uid == ::geteuid())
        return;
    const QString why = QStringLiteral("The Windows folder belongs to another user, and is not used.");
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr, "trelvane: %s is not owned by you; the Windows side is unavailable\n",
                     QFile::encodeName(m_prefix).constData());
    throw AppError(ErrorCode::PermissionDenied, m_prefix, why);
}

QString WindowsHost::driveRoot(QChar letter) const
{
    requireOwnPrefix();
    if (letter.toLower() == QLatin1Char('c'))
        return driveC();
    return m_prefix + QStringLiteral("/dosdevices/") + letter.toLower() + QLatin1Char(':');
}

QString WindowsHost::toHostPath(const QString& windowsPath) const
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "\\server\share" names a network share, and "\\?\" a device: no
    // drive of this machine's.
    if (path.startsWith(QStringLiteral("//")))
        throw AppError(ErrorCode::PathNotFound, windowsPath);

    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):"));
    const auto match = drive.match(path);
    QString base;
    if (match.hasMatch()) {
        base = driveRoot(match.captured(1).at(0));
        path = path.mid(2);
    } else if (path.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/");
    } else {
        base = QDir::currentPath();
    }
    if (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    // A drive's root is as high as its paths climb; other paths may climb to
    // the host's root.
    const QString floor = match.hasMatch() ? base : QStringLiteral("/");
    return resolveBelow(base, path.split(QLatin1Char('/')), floor);
}

QStringList WindowsHost::systemFolders() const
{
    return {toHostPath(QStringLiteral("C:\\Windows\\System32")),
            toHostPath(QStringLiteral("C:\\Windows\\System")),
            toHostPath(QStringLiteral("C:\\Windows"))};
}

} // namespace platform
