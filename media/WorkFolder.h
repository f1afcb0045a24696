#pragma once

#include "platform/FileDescriptor.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace media {

// The private folder in the temporary folder where a device keeps the
// working copy of a song it records into, and the take being recorded.
// It is removed with the device. While it lives it holds a lock, so that
// the next start of the program can tell the folders of a program that was
// killed (which nobody holds) from those of a program still running.
class WorkFolder final {
public:
    // Throws AppError when the folder cannot be made.
    static std::unique_ptr<WorkFolder> make();
    // Removes the folders that killed programs left; those in use stay.
    static void removeLeftovers();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Whether the folder is still there (someone may have emptied the
    // temporary folder meanwhile).
    bool exists() const;

private:
    WorkFolder() = default;

    QTemporaryDir m_dir{namePattern()};
    platform::FileDescriptor m_lock;

    static QString namePattern();
};

} // namespace media
