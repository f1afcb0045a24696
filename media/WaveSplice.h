#pragma once

#include <QString>

#include <atomic>

namespace media {

// What goes into a new wave file: the song's samples up to the position,
// then the take (raw PCM in the song's own format, from a file), then the
// rest of the song. The song's own chunks and header stay as they are, with
// the sizes grown by the take.
struct TakeSplice {
    QString song;
    QString take;
    qint64 positionMs = 0; // rounded down to a whole sample frame
    QString target;        // made new; never the song itself
};

// Makes the target by streaming: the parts are copied by the kernel, which
// clones them where the file system can, or else a megabyte at a time, so
// memory stays small whatever the song's size. Returns the position in
// milliseconds just after the take. Throws AppError when it cannot finish,
// or when cancelled, and then leaves no target behind.
qint64 spliceTake(const TakeSplice& splice, const std::atomic<bool>& cancelled);

} // namespace media
