#pragma once

#include "platform/MediaDevice.h"

#include <QByteArray>

#include <optional>

namespace media {

// What a file's first bytes say it holds, as GStreamer's type finders read
// them; nothing for a file no device here plays.
std::optional<platform::MediaKind> kindOfContent(const QByteArray& head);

} // namespace media
