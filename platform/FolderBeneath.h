#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QStringList>

namespace platform {

// Where a file is to be written: its open folder and its name in it.
struct FilePlace {
    FileDescriptor folder;
    QByteArray name;
};

// Finds a file's place beneath a root folder, from the root's descriptor,
// so that the place found stays inside the root whatever is renamed or
// swapped for a link meanwhile: the kernel's openat2 with RESOLVE_BENEATH
// where it has it, else a walk one component at a time that follows no
// link by itself. Links on the way (and the file's own, so a write goes
// through it) are followed only while they stay in the root; an absolute
// link counts as inside when it names a path under one of the root's paths.
class FolderBeneath final {
public:
    // rootPaths: the root's path as the user wrote it and as the system
    // resolves it. Throws nothing; a failure leaves folder invalid and says
    // why: EXDEV for a way out of the root, else the error of the open.
    FolderBeneath(int root, QStringList rootPaths) : m_root(root), m_rootPaths(std::move(rootPaths)) {}

    FilePlace place(const QByteArray& relativePath, int* error) const;

private:
    int m_root;
    QStringList m_rootPaths;

    bool insideRoot(const QByteArray& absolute, QByteArray* relative) const;
};

} // namespace platform
