#include "GstMediaDevices.h"

#include "GstMediaDevice.h"
#include "MediaKind.h"
#include "WorkFolder.h"

#include "platform/AppError.h"
#include "platform/RegularFile.h"
#include "platform/WindowsHost.h"

#include <QFile>

#include <fcntl.h>

namespace media {

using platform::AppError;
using platform::ErrorCode;

GstMediaDevices::GstMediaDevices()
{
    // Working copies that a program killed while recording left behind.
    WorkFolder::removeLeftovers();
}

std::unique_ptr<media::MediaDevice> GstMediaDevices::open(const QString& path)
{
    const QString file = platform::WindowsHost().toHostPath(path);
    // Opened without waiting, and only a regular file: a FIFO or a device
    // in a song's place is no song, and is refused at once.
    platform::RegularFile opened(file);
    if (path.isEmpty() || opened.outcome() == platform::RegularFile::Outcome::Missing ||
        opened.outcome() == platform::RegularFile::Outcome::NotRegular)
        throw AppError(ErrorCode::FileNotFound, path);
    // The device keeps the file it was given open: what it plays is what
    // was sniffed here, whatever is moved over the name later.
    platform::FileDescriptor kept(::fcntl(opened.descriptor(), F_DUPFD_CLOEXEC, 0));
    QFile content;
    if (!kept.valid() || !opened.handTo(content, QIODevice::ReadOnly))
        throw AppError(ErrorCode::PermissionDenied, path);
    const auto kind = kindOfContent(content.read(64 * 1024));
    if (!kind)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("No device here plays this file."));
    return std::make_unique<GstMediaDevice>(file, *kind, std::move(kept));
}

} // namespace media
