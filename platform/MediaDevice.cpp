/*
 * An opener with no devices: every open throws DeviceUnavailable naming the path.
 */
#include "MediaDevice.h"

#include "AppError.h"

namespace platform {

std::unique_ptr<MediaDevice> NoMediaDevices::open(const QString& path)
{
    throw AppError(ErrorCode::DeviceUnavailable, path);
}

} // namespace platform
