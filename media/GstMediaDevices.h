#pragma once

#include "platform/MediaDevice.h"

#include <memory>

namespace media {

// Opens files on GStreamer, the device chosen from the content, not the
// name. GStreamer starts at the first open, not before.
class GstMediaDevices final : public platform::MediaDevices {
public:
    GstMediaDevices();
    std::unique_ptr<platform::MediaDevice> open(const QString& path) override;
};

} // namespace media
