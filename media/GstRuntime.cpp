/*
 * Starts GStreamer once per process. A failed gst_init_check throws with GStreamer's own message
 * and leaves the flag unset, so a later call can retry.
 */
#include "GstRuntime.h"

#include "platform/AppError.h"

namespace media {

void startGstreamer()
{
    static bool started = false;
    if (started)
        return;
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        const QString why = QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        throw platform::AppError(platform::ErrorCode::DeviceUnavailable, QString(),
                                 QStringLiteral("GStreamer cannot be started: ") + why);
    }
    started = true;
}

} // namespace media
