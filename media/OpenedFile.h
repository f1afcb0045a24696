#pragma once

#include "platform/FileDescriptor.h"

#include <QString>

#include <ctime>

namespace media {

// The file a device plays, held open from the moment it was opened: what
// GStreamer reads is that very file, whatever is later moved over its name,
// and the device can tell when it was cut short or written since.
class OpenedFile final {
public:
    // Takes the descriptor of the file as it was opened.
    explicit OpenedFile(platform::FileDescriptor descriptor);

    // A name that reaches this very file for as long as it is held, for
    // those that open files by name.
    QString readPath() const;
    // Shorter now than when it was opened: someone cut it short.
    bool isCutShort() const;
    // Written since it was opened (its size or its time of change).
    bool hasChanged() const;

private:
    platform::FileDescriptor m_descriptor;
    qint64 m_size = 0;
    timespec m_changed{};
};

} // namespace media
