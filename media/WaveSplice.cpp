#include "WaveSplice.h"

#include "WaveFile.h"

#include "platform/AppError.h"
#include "platform/FileDescriptor.h"
#include "platform/FullWrite.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

using platform::AppError;
using platform::ErrorCode;
using platform::FileDescriptor;

namespace {

constexpr qint64 bufferSize = 1 << 20;
// Kernel copies go in slices, so that a cancel is heard between them.
constexpr qint64 sliceSize = 64 << 20;

struct Cancelled {};

qint64 fileSize(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw AppError::fromErrno(errno, {});
    return info.st_size;
}

// Copies a run of data bytes: in the kernel (a clone on file systems that
// share extents), else through a buffer.
void copyData(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 length,
              const std::atomic<bool>& cancelled, bool& kernelCopies, std::vector<char>& buffer)
{
    while (length > 0) {
        if (cancelled)
            throw Cancelled{};
        if (kernelCopies) {
            loff_t in = fromOffset, out = toOffset;
            const ssize_t copied = ::copy_file_range(from, &in, to, &out, size_t(qMin(length, sliceSize)), 0);
            if (copied > 0) {
                fromOffset += copied;
                toOffset += copied;
                length -= copied;
                continue;
            }
            if (copied == 0)
                throw AppError(ErrorCode::DeviceIoError, {}, QStringLiteral("The song ends early."));
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                throw AppError::fromErrno(errno, {});
            kernelCopies = false;
            buffer.resize(bufferSize);
        }
        const ssize_t got = ::pread(from, buffer.data(), size_t(qMin(length, bufferSize)), fromOffset);
        if (got <= 0)
            throw got == 0 ? AppError(ErrorCode::DeviceIoError, {}) : AppError::fromErrno(errno, {});
        if (const int error = platform::writeFullyAt(to, buffer.data(), size_t(got), toOffset))
            throw AppError::fromErrno(error, {});
        fromOffset += got;
        toOffset += got;
        length -= got;
    }
}

// Copies length bytes from one file's offset to another's. The holes of a
// sparse song stay holes: only its data is copied.
void copyRange(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 length,
               const std::atomic<bool>& cancelled)
{
    bool kernelCopies = true;
    std::vector<char> buffer;
    const qint64 end = fromOffset + length;
    if (end > fileSize(from))
        throw AppError(ErrorCode::DeviceIoError, {}, QStringLiteral("The song ends early."));
    while (length > 0) {
        if (cancelled)
            throw Cancelled{};
        off_t data = ::lseek(from, fromOffset, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            data = fromOffset; // a file system that does not say where its holes are
        if (data < 0) {
            // Nothing but a hole to the end of the file.
            if (::ftruncate(to, qMax<qint64>(fileSize(to), toOffset + length)) != 0)
                throw AppError::fromErrno(errno, {});
            return;
        }
        if (data > fromOffset) {
            const qint64 skipped = qMin<qint64>(data, end) - fromOffset;
            fromOffset += skipped;
            toOffset += skipped;
            length -= skipped;
            if (length == 0)
                // The copy ends in a hole: the target reaches its end all the same.
                if (::ftruncate(to, qMax<qint64>(fileSize(to), toOffset)) != 0)
                    throw AppError::fromErrno(errno, {});
            continue;
        }
        // Up to the next hole (a file system without holes says: the end).
        const off_t hole = ::lseek(from, fromOffset, SEEK_HOLE);
        const qint64 run = hole > fromOffset ? qMin<qint64>(hole, end) - fromOffset : length;
        copyData(from, fromOffset, to, toOffset, run, cancelled, kernelCopies, buffer);
        fromOffset += run;
        toOffset += run;
        length -= run;
    }
}

void writeLittleEndian32(int fd, qint64 offset, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    if (const int error = platform::writeFullyAt(fd, raw, 4, offset))
        throw AppError::fromErrno(error, {});
}


} // namespace

qint64 spliceTake(const TakeSplice& splice, const std::atomic<bool>& cancelled)
{
    QFile songFile(splice.song);
    if (!songFile.open(QIODevice::ReadOnly))
        throw AppError(ErrorCode::FileNotFound, splice.song);
    const WaveLayout layout = readWaveLayout(songFile);
    const int block = layout.blockAlign();
    const qint64 songSize = songFile.size();

    FileDescriptor song(::open(QFile::encodeName(splice.song).constData(), O_RDONLY | O_CLOEXEC));
    FileDescriptor take(::open(QFile::encodeName(splice.take).constData(), O_RDONLY | O_CLOEXEC));
    if (!song.valid() || !take.valid())
        throw AppError(ErrorCode::FileNotFound, song.valid() ? splice.take : splice.song);
    // Whole sample frames, and an even count of bytes: a chunk of odd size
    // is padded, which would shift the chunks after the samples.
    qint64 takeBytes = fileSize(take.get());
    takeBytes -= takeBytes % block;
    if (takeBytes % 2)
        takeBytes -= block;
    // What goes past the most a playable file holds is left out; the rest
    // of the take is kept.
    takeBytes = qMin(takeBytes, roomForTake(layout));
    const qint64 frames = qBound<qint64>(0, splice.positionMs * layout.sampleRate / 1000, layout.dataSize / block);
    const qint64 split = layout.dataOffset + frames * block;

    const QByteArray targetPath = QFile::encodeName(splice.target);
    FileDescriptor target(::open(targetPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!target.valid())
        throw AppError::fromErrno(errno, splice.target);
    try {
        copyRange(song.get(), 0, target.get(), 0, split, cancelled);
        copyRange(take.get(), 0, target.get(), split, takeBytes, cancelled);
        copyRange(song.get(), split, target.get(), split + takeBytes, songSize - split, cancelled);
        writeLittleEndian32(target.get(), 4, quint32(songSize + takeBytes - 8));
        writeLittleEndian32(target.get(), layout.dataOffset - 4, quint32(layout.dataSize + takeBytes));
        if (target.close() != 0)
            throw AppError::fromErrno(errno, splice.target);
    } catch (...) {
        target.close();
        ::unlink(targetPath.constData());
        if (cancelled)
            throw AppError(ErrorCode::DeviceIoError, splice.target, QStringLiteral("Cancelled."));
        throw;
    }
    return (frames + takeBytes / block) * 1000 / layout.sampleRate;
}

} // namespace media
