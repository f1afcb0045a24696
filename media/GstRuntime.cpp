#include "GstRuntime.h"

#include "platform/AppError.h"

#include <QLibrary>

#include <map>
#include <memory>
#include <string>

namespace media {

namespace {

// A library of GStreamer's stack by its name and ABI version; it stays
// loaded for the rest of the process once loaded.
QLibrary& library(const char* name, int version)
{
    static std::map<std::string, std::unique_ptr<QLibrary>> libraries;
    auto& loaded = libraries[name];
    if (!loaded)
        loaded = std::make_unique<QLibrary>(QString::fromLatin1(name), version);
    if (!loaded->isLoaded() && !loaded->load())
        throw platform::AppError(platform::ErrorCode::DeviceUnavailable, QString(),
                                 QStringLiteral("GStreamer cannot be loaded: ") + loaded->errorString());
    return *loaded;
}

template <typename Function>
void resolve(QLibrary& from, const char* name, Function& into)
{
    into = reinterpret_cast<Function>(from.resolve(name));
    if (!into)
        throw platform::AppError(platform::ErrorCode::DeviceUnavailable, QString(),
                                 QStringLiteral("GStreamer lacks ") + QString::fromLatin1(name));
}

GstFunctions loadGstreamer()
{
    QLibrary& glib = library("glib-2.0", 0);
    QLibrary& gobject = library("gobject-2.0", 0);
    QLibrary& gstreamer = library("gstreamer-1.0", 0);
    QLibrary& gstbase = library("gstbase-1.0", 0);
    QLibrary& gstapp = library("gstapp-1.0", 0);
    QLibrary& gstvideo = library("gstvideo-1.0", 0);
    GstFunctions functions;
#define TRELVANE_GST_RESOLVE(from, name) resolve(from, #name, functions.name);
    TRELVANE_GST_FUNCTIONS(TRELVANE_GST_RESOLVE)
#undef TRELVANE_GST_RESOLVE
    functions.gst_init(nullptr, nullptr);
    return functions;
}

} // namespace

const GstFunctions& gst()
{
    static const GstFunctions functions = loadGstreamer();
    return functions;
}

} // namespace media
