#include "FolderTree.h"

#include "FileDescriptor.h"

#include <cerrno>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Deeper trees are no work folder's; the limit keeps the descriptors held
// on the way down bounded.
constexpr int deepestFolder = 64;

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The names in an open folder, read from a descriptor of its own so that
// the folder's stays free for the removals.
int listNames(int folder, std::vector<QByteArray>* names)
{
    const int reader = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (reader < 0)
        return errno;
    DIR* listing = ::fdopendir(reader);
    if (!listing) {
        const int error = errno;
        ::close(reader);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    return error;
}

} // namespace

std::vector<QByteArray> folderEntryNames(int folder)
{
    std::vector<QByteArray> names;
    listNames(folder, &names);
    return names;
}

int FolderTree::removeAt(int parent, const QByteArray& name, const struct stat& listed)
{
    if (!S_ISDIR(listed.st_mode))
        return ENOTDIR;
    FolderTree tree(listed.st_dev);
    return tree.removeFolder(parent, name, listed, 0);
}

int FolderTree::removeAt(int parent, const QByteArray& name)
{
    struct stat listed {};
    if (::fstatat(parent, name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return removeAt(parent, name, listed);
}

int FolderTree::removeFolder(int parent, const QByteArray& name, const struct stat& listed, int depth)
{
    if (depth > deepestFolder)
        return ELOOP;
    if (listed.st_dev != m_device)
        return EXDEV;
    FileDescriptor folder(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!folder.valid() && errno == EACCES && listed.st_uid == ::geteuid()) {
        // A folder of ours that we may not read: opened for us again once
        // its owner may. The change goes by no link (glibc refuses one).
        if (::fchmodat(parent, name.constData(), (listed.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        folder.reset(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    }
    if (!folder.valid())
        return errno == ELOOP ? ENOTDIR : errno;
    struct stat opened {};
    if (::fstat(folder.get(), &opened) != 0)
        return errno;
    // Something else was put in the listed folder's place meanwhile.
    if (!sameEntry(opened, listed))
        return ESTALE;
    // Entries go only with write access to their folder; this one is ours
    // to empty, and its mode is changed by its own descriptor.
    if ((opened.st_mode & S_IRWXU) != S_IRWXU && opened.st_uid == ::geteuid())
        ::fchmod(folder.get(), (opened.st_mode & 07777) | S_IRWXU);
    if (const int error = removeContents(folder.get(), depth))
        return error;
    // The name may have been given to something else meanwhile; only the
    // emptied folder itself goes.
    struct stat now {};
    if (::fstatat(parent, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!sameEntry(now, opened))
        return ESTALE;
    return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int FolderTree::removeContents(int folder, int depth)
{
    std::vector<QByteArray> names;
    if (const int error = listNames(folder, &names))
        return error;
    int firstError = 0;
    for (const QByteArray& name : names) {
        struct stat entry {};
        if (::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && !firstError)
                firstError = errno;
            continue;
        }
        int error = 0;
        if (S_ISDIR(entry.st_mode)) {
            error = removeFolder(folder, name, entry, depth + 1);
        } else if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT) {
            // A folder that became one after it was listed is left.
            error = errno;
        }
        if (error && !firstError)
            firstError = error;
    }
    return firstError;
}

} // namespace platform
