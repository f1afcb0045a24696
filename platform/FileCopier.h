#pragma once

#include <QList>
#include <QString>

namespace platform {

struct CopyJob {
    QString source;
    QString target;
};

class FileCopier {
public:
    virtual ~FileCopier() = default;
    // Copies the whole file byte for byte, creating the target or replacing
    // it without asking. Creates no folder. Throws AppError on failure.
    virtual void copy(const QString& source, const QString& target) = 0;
    // Copies the files in order. At the first failure the copies before it
    // are finished and in place, the targets from it on are as they were,
    // and that failure is thrown.
    virtual void copyAll(const QList<CopyJob>& jobs);
};

// The copy writes a file of its own in the target's folder, unnamed where
// the file system allows, and puts it in place of the target only once every
// byte is on disk, so a copy that fails half way (a full disk, a read error,
// the program killed) leaves an existing target as it was and leaves no
// partial file behind. A target that is a symbolic link is replaced through
// the link, as a plain copy would write through it, but a target on drive C:
// whose links lead out of the prefix's drive_c is refused. Only a regular file
// is copied: a FIFO or a device is refused at once, never waited on.
//
// A batch gives the same promise at far fewer disk flushes: every file is
// written first, one flush per file system makes them all durable, and only
// then is each put in place.
class AtomicFileCopier final : public FileCopier {
public:
    void copy(const QString& source, const QString& target) override;
    void copyAll(const QList<CopyJob>& jobs) override;
};

} // namespace platform
