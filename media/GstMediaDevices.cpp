#include "GstMediaDevices.h"

#include "GstMediaDevice.h"
#include "MediaKind.h"
#include "WorkFolder.h"

#include "platform/AppError.h"
#include "platform/RegularFile.h"
#include "platform/WindowsHost.h"

#include <QFile>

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
    QFile content;
    if (!opened.handTo(content, QIODevice::ReadOnly))
        throw AppError(ErrorCode::PermissionDenied, path);
    const auto kind = kindOfContent(content.read(64 * 1024));
    if (!kind)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("No device here plays this file."));
    return std::make_unique<GstMediaDevice>(file, *kind);
}

} // namespace media
