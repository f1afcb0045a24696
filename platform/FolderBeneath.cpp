#include "FolderBeneath.h"

#include <QFile>

#include <cerrno>
#include <deque>
#include <vector>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links as the kernel follows in one path.
constexpr int mostLinks = 40;

int openBeneath(int root, const QByteArray& path, int flags)
{
#ifdef SYS_openat2
    open_how how {};
    how.flags = quint64(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, root, path.constData(), &how, sizeof how));
#else
    errno = ENOSYS;
    return -1;
#endif
}

std::deque<QByteArray> componentsOf(const QByteArray& path)
{
    std::deque<QByteArray> components;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".")
            components.push_back(part);
    return components;
}

QByteArray readLink(int folder, const QByteArray& name)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
    return length > 0 && length < target.size() ? target.left(length) : QByteArray();
}

} // namespace

bool FolderBeneath::insideRoot(const QByteArray& absolute, QByteArray* relative) const
{
    for (const QString& rootPath : m_rootPaths) {
        QByteArray root = QFile::encodeName(rootPath);
        while (root.endsWith('/'))
            root.chop(1);
        if (absolute == root || absolute.startsWith(QByteArray(root + '/'))) {
            *relative = absolute.mid(root.size());
            return true;
        }
    }
    return false;
}

FilePlace FolderBeneath::place(const QByteArray& relativePath, int* error) const
{
    FilePlace found;
    std::deque<QByteArray> rest = componentsOf(relativePath);
    if (rest.empty()) {
        *error = EISDIR;
        return found;
    }
    // The folders walked so far below the root: ".." steps back along them.
    std::vector<FileDescriptor> walked;
    const auto current = [&]() { return walked.empty() ? m_root : walked.back().get(); };
    // The folder by the kernel's own walk, when no link on the way is
    // absolute; the file's own name is looked at below, like any other.
    bool kernelWalked = false;
    if (rest.size() > 1) {
        const QByteArray folderPath = relativePath.left(relativePath.lastIndexOf('/'));
        const int fd = openBeneath(m_root, folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            walked.emplace_back(fd);
            rest = {rest.back()};
            kernelWalked = true;
        } else if (errno != ENOSYS && errno != EXDEV && errno != EAGAIN && errno != EPERM) {
            *error = errno;
            return found;
        }
    }
    int links = 0;
    while (!rest.empty()) {
        const QByteArray name = rest.front();
        rest.pop_front();
        if (name == "..") {
            if (walked.empty()) {
                *error = EXDEV;
                return found;
            }
            walked.pop_back();
            continue;
        }
        struct stat entry {};
        const bool exists = ::fstatat(current(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISLNK(entry.st_mode) && kernelWalked) {
            // The file's own link leads from a folder whose way up the
            // kernel knows, not this walk: the walk starts again from the root.
            kernelWalked = false;
            walked.clear();
            rest = componentsOf(relativePath);
            continue;
        }
        if (exists && S_ISLNK(entry.st_mode)) {
            const QByteArray target = readLink(current(), name);
            if (target.isEmpty() || ++links > mostLinks) {
                *error = ELOOP;
                return found;
            }
            std::deque<QByteArray> more;
            if (target.startsWith('/')) {
                QByteArray relative;
                if (!insideRoot(target, &relative)) {
                    *error = EXDEV;
                    return found;
                }
                walked.clear();
                more = componentsOf(relative);
            } else {
                more = componentsOf(target);
            }
            rest.insert(rest.begin(), more.begin(), more.end());
            if (rest.empty()) {
                // A link to the root itself is no file.
                *error = EISDIR;
                return found;
            }
            continue;
        }
        if (rest.empty()) {
            // The file's own name, as it stands now: no link (or no file).
            found.folder.reset(::openat(current(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!found.folder.valid())
                *error = errno;
            found.name = name;
            return found;
        }
        const int next = ::openat(current(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // Swapped for a link since the look above: looked at again.
            if (errno == ELOOP && ++links <= mostLinks) {
                rest.push_front(name);
                continue;
            }
            *error = errno == ELOOP ? ENOTDIR : errno;
            return found;
        }
        walked.emplace_back(next);
    }
    *error = ENOENT;
    return found;
}

} // namespace platform
