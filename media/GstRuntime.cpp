#include "GstRuntime.h"

#include "platform/AppError.h"


namespace media {

namespace {

GstFunctions startGstreamer()
{
    GstFunctions functions;
#define TRELVANE_GST_TAKE(library, name) functions.name = &::name;
    TRELVANE_GST_FUNCTIONS(TRELVANE_GST_TAKE)
#undef TRELVANE_GST_TAKE
    GError* error = nullptr;
    if (!functions.gst_init_check(nullptr, nullptr, &error)) {
        const QString why = QString::fromUtf8(error ? error->message : "");
        functions.g_clear_error(&error);
        throw platform::AppError(platform::ErrorCode::DeviceUnavailable, QString(),
                                 QStringLiteral("GStreamer cannot be started: ") + why);
    }
    return functions;
}

} // namespace

const GstFunctions& gst()
{
    static const GstFunctions functions = startGstreamer();
    return functions;
}

} // namespace media
