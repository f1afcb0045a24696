/*
 * Picks a Qt platform by checking, before Qt starts, that the display each candidate needs really
 * answers. chooseDisplay goes through the candidates in order. X11 is tested by opening and
 * closing an xcb connection. Wayland is tested by connecting to the compositor's socket and then
 * checking that Qt's Wayland plugin is present, and any other name is accepted as it is. Each
 * failed candidate adds one reason. When all of them fail, the reasons are joined into one problem
 * line and the platform is left empty.
 */
#include "DisplayChoice.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace app {

namespace {

// An empty DISPLAY counts as no answer without any connection being tried.
bool xServerAnswers(const QString& display)
{
    if (display.isEmpty())
        return false;
    // xcb_connect hands back a connection object even when it fails, which is why it is
    // disconnected whatever the error check says.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool answered = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return answered;
}

// Where the compositor listens, as Wayland's client library finds it.
QString waylandSocket(const QProcessEnvironment& environment)
{
    // WAYLAND_DISPLAY defaults to "wayland-0". An absolute name is used as it is; any other is
    // joined to XDG_RUNTIME_DIR, so "wayland-1" with "/run/user/1000" gives
    // "/run/user/1000/wayland-1". With no runtime folder the result is empty, which
    // compositorAnswers treats as no answer.
    const QString name = environment.value(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (QDir::isAbsolutePath(name))
        return name;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

bool compositorAnswers(const QProcessEnvironment& environment)
{
    // WAYLAND_SOCKET names a connection that is already open, so it is taken as answering and
    // nothing is probed.
    if (environment.contains(QStringLiteral("WAYLAND_SOCKET")))
        return true;
    const QByteArray path = QFile::encodeName(waylandSocket(environment));
    sockaddr_un address{};
    // The zero-filled address keeps room for the terminating zero only if the path is shorter than
    // sun_path; a path that long or longer is refused instead of being cut short.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only a connect that succeeds counts. The socket is just a probe and is closed at once either
    // way.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

// Qt's Wayland plugin is a package of its own.
bool waylandPluginInstalled()
{
    // Any file whose name starts with libqwayland in the platforms folder under Qt's plugin path
    // counts as installed.
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

} // namespace

DisplayChoice chooseDisplay(const QProcessEnvironment& environment)
{
    const QString asked = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Empty entries are dropped, so "wayland;;xcb" gives two candidates. An unset or empty
    // variable gives none, and the session then decides the order.
    QStringList candidates = asked.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (candidates.isEmpty()) {
        // The session counts as Wayland when XDG_SESSION_TYPE says so, or when WAYLAND_DISPLAY is
        // set and DISPLAY is not. Otherwise X11 comes first, with Wayland as the fallback.
        const bool waylandSession =
            environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland") ||
            (environment.contains(QStringLiteral("WAYLAND_DISPLAY")) && !environment.contains(QStringLiteral("DISPLAY")));
        candidates = waylandSession ? QStringList{QStringLiteral("wayland"), QStringLiteral("xcb")}
                                    : QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")};
    }
    QStringList why;
    for (const QString& candidate : candidates) {
        // Only the part before the first colon chooses the test, but the whole candidate is
        // returned, so plugin options such as "xcb:foo" reach Qt unchanged.
        const QString name = candidate.section(QLatin1Char(':'), 0, 0);
        if (name == QLatin1String("xcb")) {
            const QString display = environment.value(QStringLiteral("DISPLAY"));
            if (xServerAnswers(display))
                return {candidate, {}};
            why << (display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                      : QStringLiteral("no X server answers at %1").arg(display));
        } else if (name.startsWith(QLatin1String("wayland"))) {
            // A compositor that does not answer is reported before a missing plugin. The wording
            // depends on whether WAYLAND_DISPLAY is set, even though the default socket is tried
            // either way.
            if (!compositorAnswers(environment)) {
                why << (environment.contains(QStringLiteral("WAYLAND_DISPLAY"))
                            ? QStringLiteral("no Wayland compositor answers at %1").arg(waylandSocket(environment))
                            : QStringLiteral("WAYLAND_DISPLAY is not set"));
            } else if (!waylandPluginInstalled()) {
                why << QStringLiteral("Qt's Wayland support (qt6-wayland) is not installed");
            } else {
                return {candidate, {}};
            }
        } else {
            // Any other platform, such as offscreen, needs nothing to answer and wins at once,
            // ahead of the candidates after it.
            return {candidate, {}};
        }
    }
    // With nothing set at all, the reason in brackets reads "DISPLAY is not set; WAYLAND_DISPLAY
    // is not set".
    return {{}, QStringLiteral("trelvane: there is no display to show the player on (%1)").arg(why.join(QStringLiteral("; ")))};
}

} // namespace app
