/*
 * $TMPDIR is accepted only if it is absolute, exists, is a directory, and grants this user write
 * and search access; failing any of these tests gives /tmp.
 */
#include "TemporaryFolder.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString temporaryFolderPath()
{
    const QByteArray chosen = qgetenv("TMPDIR");
    struct stat info {};
    if (chosen.startsWith('/') && ::stat(chosen.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        ::access(chosen.constData(), W_OK | X_OK) == 0)
        return QFile::decodeName(chosen);
    return QStringLiteral("/tmp");
}

} // namespace platform
