#pragma once

#include "MediaDevice.h"

#include <memory>

namespace media {

// Opens files on GStreamer, the device chosen from the content, not the
// name. GStreamer starts at the first open, not before.
class GstMediaDevices final : public media::MediaDevices {
public:
    GstMediaDevices();
    std::unique_ptr<media::MediaDevice> open(const QString& path) override;
};

} // namespace media
