/*
 * Both writers share one loop that repeats a write call until every byte is out; they differ only
 * in the call, plain write or pwrite at an offset that advances by the bytes already written.
 */
#include "FullWrite.h"

#include <cerrno>

#include <unistd.h>

namespace platform {

namespace {

template <typename Write> int writeAll(const char* data, std::size_t size, Write write)
{
    for (std::size_t written = 0; written < size;) {
        const ssize_t put = write(data + written, size - written, written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno ? errno : EIO;
        if (put == 0)
            return ENOSPC;
        written += std::size_t(put);
    }
    return 0;
}

} // namespace

int writeFully(int fd, const char* data, std::size_t size)
{
    return writeAll(data, size, [fd](const char* from, std::size_t left, std::size_t) { return ::write(fd, from, left); });
}

int writeFullyAt(int fd, const char* data, std::size_t size, off_t offset)
{
    return writeAll(data, size, [fd, offset](const char* from, std::size_t left, std::size_t done) {
        return ::pwrite(fd, from, left, offset + off_t(done));
    });
}

} // namespace platform
