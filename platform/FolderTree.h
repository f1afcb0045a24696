#pragma once

#include <QByteArray>

#include <vector>
#include <sys/stat.h>

namespace platform {

// The names in an open folder, "." and ".." left out; read through a
// descriptor of its own, so the folder's stays free for other calls.
// Empty when the folder cannot be read.
std::vector<QByteArray> folderEntryNames(int folder);

// Removes a folder and everything in it, working from folder descriptors
// alone, so that nobody can steer the removal elsewhere by swapping a folder
// for a link while it runs: no link is ever followed (a link is removed as
// the entry it is), each folder opened is checked against the entry listed
// (device and inode), the removal never crosses into another file system,
// and modes are changed only on the folders being emptied, by their own
// descriptors. A folder that cannot be removed whole is left as far as it
// could not be emptied.
class FolderTree final {
public:
    // The folder `name` in the open folder `parent`, which must still be the
    // folder described by `listed` (as fstatat saw it, without following a
    // link). Returns 0, or the errno of what stood in the way.
    static int removeAt(int parent, const QByteArray& name, const struct stat& listed);
    // The same, for a folder found by its name alone.
    static int removeAt(int parent, const QByteArray& name);

private:
    explicit FolderTree(dev_t device) : m_device(device) {}

    int removeFolder(int parent, const QByteArray& name, const struct stat& listed, int depth);
    int removeContents(int folder, int depth);

    const dev_t m_device;
};

} // namespace platform
