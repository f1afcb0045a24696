/*
 * Keeps one process-wide set of devices, starting as NoMediaDevices so installed() has a set
 * before any install; install swaps in the new set and hands back the old one.
 */
#include "MediaDevice.h"

#include "platform/AppError.h"

namespace media {

using platform::AppError;
using platform::ErrorCode;

namespace {

std::unique_ptr<MediaDevices>& installedDevices()
{
    static std::unique_ptr<MediaDevices> devices = std::make_unique<NoMediaDevices>();
    return devices;
}

} // namespace

MediaDevices& MediaDevices::installed() { return *installedDevices(); }

std::unique_ptr<MediaDevices> MediaDevices::install(std::unique_ptr<MediaDevices> devices)
{
    std::swap(installedDevices(), devices);
    return devices;
}


std::unique_ptr<MediaDevice> NoMediaDevices::open(const QString& path)
{
    throw AppError(ErrorCode::DeviceUnavailable, path);
}

} // namespace media
