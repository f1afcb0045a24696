// Start-up figures: the wall time from the process's start to the main
// window shown, and the process's resident memory one second later, with the
// web pane loading a page from a loopback server. Each is printed beside the
// same figures of a bare Qt program with one web view (webview_reference),
// the two run in turn so that both see the same machine. The program runs
// as startup_child, its start procedure with its own libraries alone.
//
// On an X server (QT_QPA_PLATFORM=xcb) the window is timed from outside the
// program, as a user sees it: the X server's map notices for the window of
// that title, from the process's start to its last map within two seconds,
// and how many times it was mapped (once is the only right answer). Without
// one (offscreen) the program reports the moment its window is shown.
//   bench_startup [runs]     runs each program that many times (default 9)
#include "Median.h"
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Figures {
    QList<double> shownMs;
    QList<double> residentKiB;
    QList<double> maps;
};

// The X server's map notices for top-level windows of one title, as they
// come: when (on the given clock) and how many.
class MapWatch final {
public:
    MapWatch()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { read(); });
    }
    ~MapWatch()
    {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }
    bool isOpen() const { return m_notifier != nullptr; }

    // Watches for maps of windows of this title from now on, timed on the clock.
    void watch(const QByteArray& title, const QElapsedTimer* clock)
    {
        read();
        m_title = title;
        m_clock = clock;
        m_mapsMs.clear();
    }
    const QList<double>& mapsMs() const { return m_mapsMs; }

private:
    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && m_clock) {
                const double at = m_clock->nsecsElapsed() / 1e6;
                if (titleOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == m_title)
                    m_mapsMs << at;
            }
            free(event);
        }
    }
    QByteArray titleOf(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        QByteArray title;
        if (reply) {
            title = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
        return title;
    }

    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_title;
    const QElapsedTimer* m_clock = nullptr;
    QList<double> m_mapsMs;
};

// Runs one child to its end; false when it never showed its window. With a
// map watch, the window is timed from the X server's notices for its title.
bool runOnce(const QString& program, const QStringList& arguments, Figures& figures, MapWatch* maps,
             const QByteArray& title)
{
    QProcess child;
    QElapsedTimer clock;
    double shownAt = -1;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line == "shown")
                shownAt = clock.nsecsElapsed() / 1e6;
            else if (line.startsWith("rss "))
                figures.residentKiB << line.mid(4).toDouble();
        }
    });
    QEventLoop wait;
    QObject::connect(&child, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    clock.start();
    if (maps)
        maps->watch(title, &clock);
    child.start(program, arguments);
    wait.exec();
    if (shownAt < 0)
        return false;
    if (maps) {
        // The window that stays: its last map within two seconds of the first.
        QList<double> within;
        for (double at : maps->mapsMs())
            if (at <= maps->mapsMs().constFirst() + 2000)
                within << at;
        if (within.isEmpty())
            return false;
        figures.shownMs << within.constLast();
        figures.maps << within.size();
    } else {
        figures.shownMs << shownAt;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString child = folder.filePath(QStringLiteral("startup_child"));
    const QString reference = folder.filePath(QStringLiteral("webview_reference"));
    LoopbackHttpServer server;
    const QString page = server.address(QStringLiteral("/start"));
    std::unique_ptr<MapWatch> maps;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        maps = std::make_unique<MapWatch>();
        if (!maps->isOpen()) {
            std::fprintf(stderr, "bench_startup: no X server to watch\n");
            return 1;
        }
    }
    Figures program, bare;
    for (int i = 0; i < runs; ++i) {
        if (!runOnce(child, {page}, program, maps.get(), "Trelvane Audio Player")) {
            std::fprintf(stderr, "bench_startup: run %d never showed the main window\n", i + 1);
            return 1;
        }
        if (!runOnce(reference, {page}, bare, maps.get(), "reference")) {
            std::fprintf(stderr, "bench_startup: reference run %d never showed its window\n", i + 1);
            return 1;
        }
    }
    const double shown = median(program.shownMs), bareShown = median(bare.shownMs);
    const double resident = median(program.residentKiB), bareResident = median(bare.residentKiB);
    if (maps) {
        std::printf("start to Form1 shown for good (the X server's last map within 2 s): median %.0f ms; bare "
                    "web-view window %.0f ms; ratio %.2f (goal <= 0.80)\n",
                    shown, bareShown, shown / bareShown);
        std::printf("maps of the main window per start: median %.0f, most %.0f; of the bare window: most %.0f "
                    "(goal: 1)\n",
                    median(program.maps), *std::max_element(program.maps.cbegin(), program.maps.cend()),
                    *std::max_element(bare.maps.cbegin(), bare.maps.cend()));
    } else {
        std::printf("start to Form1 shown: median %.0f ms; bare web-view window %.0f ms; ratio %.2f (goal <= 0.80)\n",
                    shown, bareShown, shown / bareShown);
    }
    std::printf("resident memory 1 s after shown: median %.1f MiB; bare web-view window %.1f MiB; ratio %.2f "
                "(goal <= 1.05)\n",
                resident / 1024, bareResident / 1024, resident / bareResident);
    std::printf("(%d runs of each, interleaved; page requests served: %lld)\n", runs,
                static_cast<long long>(server.targets().size()));
    return 0;
}
