#pragma once

// Casts between GStreamer's object types without asking its type system.
#define G_DISABLE_CAST_CHECKS

#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace media {

// Starts GStreamer (gst_init, with its scan of the plugin registry) at the
// first call: most sessions never open a media file, and keep that work and
// its memory out of their start. Every way into GStreamer calls it first.
// Throws AppError (device unavailable) when it cannot start; the next call
// tries again.
void startGstreamer();

} // namespace media
