/*
 * Sets up the application-wide toolkit state that windows rely on, so prepareToolkit runs after
 * the QApplication exists and before any window is built: the name, version, desktop entry, icon,
 * classic style and fonts, and the media backend.
 */
#include "Startup.h"

#include "kit/ClassicStyle.h"
#include "kit/Units.h"
#include "media/GstMediaDevices.h"
#include "platform/AppInfo.h"
#include "platform/Services.h"
#include "resources/Artwork.h"

#include <QApplication>

namespace app {

void prepareToolkit()
{
    QApplication::setApplicationName(platform::appinfo::title());
    // Joins the three numbers with dots: major 1, minor 30, revision 0 give "1.30.0".
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(platform::appinfo::versionMajor)
                                            .arg(platform::appinfo::versionMinor)
                                            .arg(platform::appinfo::versionRevision));
    QApplication::setDesktopFileName(QStringLiteral("net.trelvane.AudioPlayer"));
    QApplication::setWindowIcon(resources::assetIcon(QStringLiteral("icoProgram")));
    QApplication::setStyle(new kit::ClassicStyle);
    kit::loadClassicFonts();
    QApplication::setFont(kit::defaultFont());
    // The multimedia control plays on GStreamer, started at the first Open.
    media::MediaDevices::install(std::make_unique<media::GstMediaDevices>());
}

} // namespace app
