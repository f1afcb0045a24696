#pragma once

#include "MediaDevice.h"

#include <QByteArray>

#include <optional>

namespace media {

// What a file's first bytes say it holds, as GStreamer's type finders read
// them; nothing for a file no device here plays.
std::optional<media::MediaKind> kindOfContent(const QByteArray& head);

} // namespace media
