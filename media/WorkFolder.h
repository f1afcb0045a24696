#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/stat.h>

namespace media {

// The private folder in the temporary folder where a device keeps the
// working copy of a song it records into, and the take being recorded.
// It is removed with the device. While it lives it is locked, so that the
// next start of the program can tell the folders of a program that was
// killed (which nobody holds) from those of a program still running.
//
// The folder is reached through its descriptor: its path names the open
// folder itself, so whoever may rename things in the temporary folder
// cannot put another folder in its place.
class WorkFolder final {
public:
    // Throws AppError when the folder cannot be made.
    static std::unique_ptr<WorkFolder> make();
    // Removes the folders of this user's that killed programs left: only
    // folders this program made (their name to the letter, and the lock
    // file inside), no younger than a minute, and held by nobody.
    static void removeLeftovers();

    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    QString path() const;
    QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }
    // Where the folder stands in the temporary folder, for messages.
    QString shownPath() const { return m_shownPath; }
    // Whether the folder is still there (someone may have emptied the
    // temporary folder meanwhile).
    bool exists() const;

private:
    WorkFolder() = default;

    platform::FileDescriptor m_parent;
    QByteArray m_name;
    platform::FileDescriptor m_folder;
    platform::FileDescriptor m_marker;
    struct stat m_identity {};
    QString m_shownPath;
};

} // namespace media
