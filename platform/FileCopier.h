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

// The copy writes a temporary file beside the target and renames it over the
// target only once every byte is on disk, so a copy that fails half way (a
// full disk, a read error) leaves an existing target as it was and leaves no
// partial file behind. A target that is a symbolic link is replaced through
// the link, as a plain copy would write through it.
//
// A batch gives the same promise at far fewer disk flushes: every file is
// written to its temporary name first, one flush per file system makes them
// all durable, and only then is each renamed over its target.
class AtomicFileCopier final : public FileCopier {
public:
    void copy(const QString& source, const QString& target) override;
    void copyAll(const QList<CopyJob>& jobs) override;
};

} // namespace platform
