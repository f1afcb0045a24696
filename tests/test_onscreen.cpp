// On a real X server with a window manager (tools/test starts a private Xvfb
// with openbox and names it in TRELVANE_TEST_DISPLAY): what a user, a window
// manager or a screen reader sees of the program's windows.
#include "app/BrowserPane.h"
#include "app/Form1.h"
#include "MediaSamples.h"
#include "gallery/GallerySet.h"
#include "media/GstMediaDevice.h"
#include "media/MultimediaControl.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenGrab.h"
#include "support/ShellTestMain.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QAction>
#include <QPlatformSurfaceEvent>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <xcb/xcb.h>

namespace {

// Counts the X server's map notices for one window, as the program receives them.
class MapCounter final : public QAbstractNativeEventFilter {
public:
    explicit MapCounter(WId window) : m_window(window) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~MapCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
            reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == m_window)
            ++m_maps;
        return false;
    }
    int maps() const { return m_maps; }

private:
    WId m_window;
    int m_maps = 0;
};

// Counts the times a window's surface is destroyed: a window made again.
class SurfaceWatch final : public QObject {
public:
    explicit SurfaceWatch(QWindow* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++m_destroyed;
        return false;
    }
    int destroyed() const { return m_destroyed; }

private:
    int m_destroyed = 0;
};

// The rectangle a window takes on the screen with its frame: its ancestor
// just below the root, which the window manager made to frame it.
QRect outerFrameOnScreen(QWidget* window)
{
    auto* connection = static_cast<xcb_connection_t*>(
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    xcb_window_t current = window->winId();
    for (;;) {
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr);
        if (!tree)
            return {};
        const xcb_window_t parent = tree->parent;
        const bool parentIsRoot = parent == tree->root;
        std::free(tree);
        if (parentIsRoot)
            break;
        current = parent;
    }
    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, current), nullptr);
    if (!geometry)
        return {};
    const QRect outer(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                      geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return outer;
}

// Whether a window of that title and size is shown on the display, at any depth.
bool windowIsShown(xcb_connection_t* connection, xcb_window_t window, const QByteArray& title, QSize size)
{
    auto* name = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    bool found = false;
    if (name) {
        found = QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                           xcb_get_property_value_length(name)) == title;
        std::free(name);
    }
    if (found) {
        auto* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        found = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        found = found && geometry && QSize(geometry->width, geometry->height) == size;
        std::free(geometry);
        if (found)
            return true;
    }
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
        found = windowIsShown(connection, children[i], title, size);
    std::free(tree);
    return found;
}

// A process's descendants, each with its command line, from /proc.
QList<std::pair<qint64, QByteArray>> descendantsOf(qint64 pid)
{
    QMultiHash<qint64, qint64> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        // After the name in parentheses: the state, then the parent's id.
        const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            children.insert(after[1].toLongLong(), entry.toLongLong());
    }
    QList<std::pair<qint64, QByteArray>> found;
    QList<qint64> pending{pid};
    while (!pending.isEmpty())
        for (qint64 child : children.values(pending.takeFirst())) {
            pending << child;
            QFile cmdline(QString("/proc/%1/cmdline").arg(child));
            if (cmdline.open(QIODevice::ReadOnly))
                found.append({child, cmdline.readAll().replace('\0', ' ')});
        }
    return found;
}

// The engine's zygote forks its renderers, which keep its command line.
bool hasRenderer(qint64 pid)
{
    for (const auto& [child, line] : descendantsOf(pid))
        if (line.contains("--type=zygote") && !descendantsOf(child).isEmpty())
            return true;
    return false;
}

// How far a window's frame, title bar included, stands from the middle of
// the screen.
QPointF offCentre(const QRect& outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QPointF(outer.x() + outer.width() / 2.0 - (screen.x() + screen.width() / 2.0),
                   outer.y() + outer.height() / 2.0 - (screen.y() + screen.height() / 2.0));
}

// Waits until the window manager has framed a window and it stands centred
// (openbox frames with a title bar: the frame is larger than the window);
// the frame's rectangle, centred or not, once the wait is over.
QRect framedAndCentred(QWidget* window)
{
    QRect outer;
    (void)QTest::qWaitFor([&] {
        outer = outerFrameOnScreen(window);
        return outer.height() > window->height() && offCentre(outer).manhattanLength() <= 2;
    }, 5000);
    return outer;
}

QString describe(const QRect& outer)
{
    return QStringLiteral("frame %1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
}

// Some dark ink inside a part of the screen.
bool showsInk(const QImage& area)
{
    int ink = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ink += qGray(area.pixel(x, y)) < 96;
    return ink > 20;
}

// Counts the update requests a window has handled.
class UpdateRequests final : public QObject {
public:
    explicit UpdateRequests(QWindow* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest)
            ++m_count;
        return false;
    }
    int count() const { return m_count; }

private:
    QWindow* m_window;
    int m_count = 0;
};

// Runs what opens a box (a message box, the open-file dialog) and, once the
// window manager has framed it and it stands centred (or a few seconds
// after it was framed, centred or not), notes its frame and closes it; any
// box after it is closed at once. The frame of the first box; empty if none.
QRect frameOfFirstBoxOpenedBy(const std::function<void()>& open)
{
    QRect first;
    bool measured = false;
    QElapsedTimer framedFor;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!measured) {
            const QRect outer = outerFrameOnScreen(box);
            if (outer.height() <= box->height())
                return;
            if (!framedFor.isValid())
                framedFor.start();
            const QPointF off = offCentre(outer);
            if ((std::abs(off.x()) > 1 || std::abs(off.y()) > 1) && framedFor.elapsed() < 3000)
                return;
            first = outer;
            measured = true;
        }
        box->done(0);
    });
    poll.start();
    open();
    return first;
}

// The window a menu item of the main window opens: the top-level window
// shown that was not there before; nothing when none opens.
QWidget* openedByMenuItem(app::Form1& form, const QString& item)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    form.action(item)->trigger();
    QWidget* opened = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!before.contains(window) && window->isVisible())
            opened = window;
    return opened;
}

// Clicks a control of a window, found by its name.
void click(QWidget* window, const QString& control)
{
    auto* button = window->findChild<QWidget*>(control);
    QVERIFY2(button, qPrintable(control));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestOnScreen final : public QObject {
    Q_OBJECT
private slots:
    // First: the main window is then the first the window manager frames.
    void windowsStandCentredWithTheirFrames_data();
    void windowsStandCentredWithTheirFrames();
    void boxesStandCentredOnTheirFirstShow_data();
    void boxesStandCentredOnTheirFirstShow();
    void onlyAboutKeepsOutOfTheTaskBar();
    void everyTabStopShowsTheFocus_data();
    void everyTabStopShowsTheFocus();
    void aStartPrintsOnlyTheProgramsOwnLines();
    void theVideoWindowStandsCentredUprightAndWhole_data();
    void theVideoWindowStandsCentredUprightAndWhole();
    void nothingOutlivesTheProgramWithoutASessionBus();
    void mainWindowIsMadeOnceAndMappedOnce_data();
    void mainWindowIsMadeOnceAndMappedOnce();
};

void TestOnScreen::mainWindowIsMadeOnceAndMappedOnce_data()
{
    QTest::addColumn<QString>("thenOpen"); // the menu item of another window; empty: none
    QTest::newRow("the start alone") << QString();
    QTest::newRow("then a gallery") << gallery::GallerySet::byWindow("frmAnzel")->menuItem;
    QTest::newRow("then About") << "Sound3";
    QTest::newRow("then Help") << "Functions";
    QTest::newRow("then the logo installer") << "Startshut";
}

void TestOnScreen::mainWindowIsMadeOnceAndMappedOnce()
{
    QFETCH(QString, thenOpen);
    QCOMPARE(QGuiApplication::platformName(), "xcb");
    LoopbackHttpServer server;
    app::Form1::Options options;
    options.startPage = server.address("/start");
    app::Form1 form(options);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.load();

    auto* pane = form.findChild<app::BrowserPane*>("WebBrowser1");
    int pagesLoaded = 0;
    connect(pane, &app::BrowserPane::engineStarted, this, [&] {
        connect(pane->view(), &QWebEngineView::loadFinished, this, [&] { ++pagesLoaded; });
    });

    // From the window's first frame: its X window and every map of it.
    const WId window = form.winId();
    MapCounter counter(window);
    SurfaceWatch surface(form.windowHandle());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(pagesLoaded > 0, 30000);
    QVERIFY(server.targets().contains("/start"));
    // The page on the screen: the engine has composed into the window,
    // which is what once made the window again.
    QTRY_VERIFY_WITH_TIMEOUT(showsInk(onScreen(pane)), 30000);
    if (!thenOpen.isEmpty()) {
        QWidget* opened = openedByMenuItem(form, thenOpen);
        QVERIFY2(opened, "the other window opens");
        QVERIFY(QTest::qWaitForWindowExposed(opened));
    }

    QCOMPARE(form.winId(), window);
    QCOMPARE(surface.destroyed(), 0);
    QCOMPARE(counter.maps(), 1);
    QVERIFY(form.isVisible());
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &form)
            other->close();
}

void TestOnScreen::windowsStandCentredWithTheirFrames_data()
{
    QTest::addColumn<QString>("menuItem"); // empty: the main window itself
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QString() << "Form1";
    QTest::newRow("About") << "Sound3" << "frmAbout";
    QTest::newRow("Help") << "Functions" << "frmHelp";
    QTest::newRow("logo installer") << "Startshut" << "frmStartup";
    QTest::newRow("a gallery") << gallery::GallerySet::byWindow("frmAnzel")->menuItem << "frmAnzel";
}

void TestOnScreen::windowsStandCentredWithTheirFrames()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, window);
    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWidget* shown = form.get();
    if (!menuItem.isEmpty()) {
        form->action(menuItem)->trigger();
        QTRY_VERIFY((shown = QApplication::activeWindow()) && shown->objectName() == window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }

    const QRect outer = framedAndCentred(shown);
    QVERIFY2(std::abs(offCentre(outer).x()) <= 1 && std::abs(offCentre(outer).y()) <= 1, qPrintable(describe(outer)));
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != form.get())
            other->close();
}

void TestOnScreen::boxesStandCentredOnTheirFirstShow_data()
{
    QTest::addColumn<QString>("menuItem"); // the window the box opens over; empty: the main window
    QTest::addColumn<QString>("control"); // what is clicked there; empty: the menu item opens the box
    QTest::newRow("a gallery's missing picture") << gallery::GallerySet::byWindow("frmTavi")->menuItem << "Command1";
    QTest::newRow("System Information unavailable") << "Sound3" << "cmdSysInfo";
    QTest::newRow("the audio command's message") << "Sound" << QString();
    QTest::newRow("GO! without a Windows folder") << "Startshut" << "Command7";
    QTest::newRow("the open-file dialog") << "Sound2" << QString();
}

void TestOnScreen::boxesStandCentredOnTheirFirstShow()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, control);
    // Nothing the boxes' commands look for is there: no pictures in the
    // current folder, no prefix.
    QTemporaryDir empty;
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));
    const ScopedEnvironment winePrefix("WINEPREFIX", QFile::encodeName(empty.filePath("prefix")));
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(current);
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    });
    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QRect outer;
    if (control.isEmpty()) {
        outer = frameOfFirstBoxOpenedBy([&] { form->action(menuItem)->trigger(); });
    } else {
        QWidget* window = openedByMenuItem(*form, menuItem);
        QVERIFY2(window, "the window opens");
        QVERIFY(QTest::qWaitForWindowExposed(window));
        outer = frameOfFirstBoxOpenedBy([&] { click(window, control); });
    }
    QVERIFY2(!outer.isEmpty(), "a box opens");
    QVERIFY2(std::abs(offCentre(outer).x()) <= 1 && std::abs(offCentre(outer).y()) <= 1, qPrintable(describe(outer)));
    QVERIFY2(outer.top() >= 0 && outer.left() >= 0, qPrintable(describe(outer)));
}

void TestOnScreen::onlyAboutKeepsOutOfTheTaskBar()
{
    auto* connection = static_cast<xcb_connection_t*>(
        qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    const auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name),
                                            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    // Whether the window, as the window manager keeps it, is to be left out
    // of task bars.
    const auto skipsTaskBar = [&](QWidget* window) {
        auto* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            nullptr);
        bool skips = false;
        if (reply && reply->type == XCB_ATOM_ATOM) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                skips = skips || atoms[i] == atom("_NET_WM_STATE_SKIP_TASKBAR");
        }
        std::free(reply);
        return skips;
    };
    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const auto closeOthers = qScopeGuard([&] {
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != form.get())
                other->close();
    });
    // Twice: the window manager clears the state when a window closes.
    for (int time = 0; time < 2; ++time) {
        form->action("Sound3")->trigger();
        QPointer<QWidget> about;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "frmAbout" && window->isVisible())
                about = window;
        QVERIFY2(about, "About opens");
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QVERIFY2(skipsTaskBar(about), "About keeps out of the task bar");
        about->close();
        QTRY_VERIFY2(!about, "About goes once closed");
    }
    QVERIFY2(!skipsTaskBar(form.get()), "the main window is in the task bar");
}

void TestOnScreen::everyTabStopShowsTheFocus_data()
{
    QTest::addColumn<QString>("menuItem"); // empty: the main window itself
    QTest::newRow("main window") << QString();
    QTest::newRow("About") << "Sound3";
    QTest::newRow("Help") << "Functions";
    QTest::newRow("logo installer") << "Startshut";
    QTest::newRow("a gallery") << gallery::GallerySet::byWindow("frmAnzel")->menuItem;
}

void TestOnScreen::everyTabStopShowsTheFocus()
{
    // Each stop, reached by Tab, as the screen shows it with the focus and
    // once the focus has left it: the two must differ.
    QFETCH(QString, menuItem);
    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWidget* window = form.get();
    if (!menuItem.isEmpty()) {
        window = openedByMenuItem(*form, menuItem);
        QVERIFY2(window, "the window opens");
    }
    const auto closeOthers = qScopeGuard([&] {
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != form.get())
                other->close();
    });
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The web pane's page shows its own focus, if it has any to show.
    const QWidget* pane = window->findChild<app::BrowserPane*>("WebBrowser1");
    const auto inPane = [&](QWidget* w) { return pane && (w == pane || pane->isAncestorOf(w)); };
    // What the screen shows of a control drawn afresh. A window with a web
    // pane is composed, and puts what was drawn on the screen at its next
    // update request.
    const auto settled = [](QWidget* w) {
        w->repaint();
        UpdateRequests requests(w->window()->windowHandle());
        w->window()->windowHandle()->requestUpdate();
        (void)QTest::qWaitFor([&] { return requests.count() > 0; }, 5000);
        return onScreen(w);
    };

    QStringList seen, unseen;
    QWidget* first = QApplication::focusWidget();
    QVERIFY2(first, "a control has the focus");
    QWidget* current = first;
    do {
        QVERIFY2(current->window() == window && seen.size() < 60, qPrintable(seen.join(", ")));
        seen << current->objectName();
        if (!inPane(current)) {
            const QImage focused = settled(current);
            current->clearFocus();
            if (settled(current) == focused)
                unseen << current->objectName();
            current->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(current, Qt::Key_Tab);
        // The page hands the focus on once it has no field left to take it.
        if (inPane(current))
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != current, 30000);
        current = QApplication::focusWidget();
        QVERIFY2(current, qPrintable("Tab leaves " + seen.last()));
    } while (current != first);
    QVERIFY2(unseen.isEmpty(), qPrintable("no focus shows on " + unseen.join(", ") + " of " + seen.join(", ")));
}

void TestOnScreen::theVideoWindowStandsCentredUprightAndWhole_data()
{
    // The clip (an AVI, or a red MP4 of that size with a blue mark in its
    // top left corner, turned as tagged), and the window's size; empty:
    // the largest of the video's shape that fits the 1280x1024 screen.
    QTest::addColumn<QSize>("video");
    QTest::addColumn<int>("turned");
    QTest::addColumn<QSize>("window");
    QTest::newRow("an AVI at its own size") << QSize() << 0 << QSize(320, 240);
    // Tagged as turned a quarter anticlockwise: upright, the mark stands
    // at the bottom left.
    QTest::newRow("a phone's upright clip") << QSize(160, 96) << 90 << QSize(96, 160);
    QTest::newRow("1080p on a smaller screen") << QSize(1920, 1080) << 0 << QSize();
}

void TestOnScreen::theVideoWindowStandsCentredUprightAndWhole()
{
    QFETCH(QSize, video);
    QFETCH(int, turned);
    QFETCH(QSize, window);
    QTemporaryDir folder;
    const QString clip = folder.filePath(video.isEmpty() ? "clip.avi" : "clip.mp4");
    QString why;
    QVERIFY2(video.isEmpty() ? samples::makeAvi(clip, &why) : samples::makeMarkedClip(clip, video, turned, &why),
             qPrintable(why));
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(clip);
    control.setCommand("Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(!device || device->isReady(), 30000);
    QVERIFY2(device, "the device opens the clip");
    control.setCommand("Play");
    media::VideoWindow* shown = control.videoWindow();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_VERIFY_WITH_TIMEOUT(!shown->lastFrame().isNull(), 30000);
    const QRect outer = framedAndCentred(shown);
    QVERIFY2(std::abs(offCentre(outer).x()) <= 1 && std::abs(offCentre(outer).y()) <= 1, qPrintable(describe(outer)));
    if (!window.isEmpty()) {
        QCOMPARE(shown->size(), window);
    } else {
        // Smaller, of the video's shape, and whole on the screen, title bar
        // and frame included.
        const QSize size = shown->size();
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(outer), qPrintable(describe(outer)));
        QVERIFY2(size.width() < video.width() && std::abs(size.width() * video.height() - size.height() * video.width()) <=
                                                     video.width(),
                 qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    }
    if (video.isEmpty())
        return;
    // The picture on the screen, upright: the mark in the corner it belongs
    // in, the rest red.
    QTRY_VERIFY_WITH_TIMEOUT(shown->framesShown() > 1, 30000);
    const QImage screen = onScreen(shown);
    const QPoint inset(4, 4);
    const QPoint mark = turned ? QPoint(inset.x(), screen.height() - inset.y()) : inset;
    const QPoint away(screen.width() - inset.x(), turned ? inset.y() : screen.height() - inset.y());
    const auto colour = [&](QPoint at) { return QColor(screen.pixel(at)).name(); };
    QVERIFY2(QColor(screen.pixel(mark)).blue() > 200 && QColor(screen.pixel(mark)).red() < 60,
             qPrintable("the mark's corner shows " + colour(mark)));
    QVERIFY2(QColor(screen.pixel(away)).red() > 200 && QColor(screen.pixel(away)).blue() < 60,
             qPrintable("the far corner shows " + colour(away)));
}

// The program as a user starts it, in a session of its own (a home and a
// runtime folder), on the test's display.
class ProgramInASession final {
public:
    ProgramInASession()
    {
        QDir(m_session.path()).mkdir("runtime");
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("HOME", m_session.path());
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
        environment.insert("QT_QPA_PLATFORM", "xcb");
    }
    QString path() const { return m_session.path(); }
    QString runtimeFolder() const { return m_session.filePath("runtime"); }

    // Starts it and waits for its main window (not the splash before it: the
    // same title, its own size) and its web engine's processes.
    bool startAndWaitUntilUp()
    {
        program.setProcessEnvironment(environment);
        program.start(TRELVANE_PROGRAM, {});
        if (!program.waitForStarted())
            return false;
        auto* connection = static_cast<xcb_connection_t*>(
            qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const QSize mainWindow = loadedMainWindow()->sizeHint();
        return QTest::qWaitFor([&] { return windowIsShown(connection, root, "Trelvane Audio Player", mainWindow); },
                               60000) &&
               QTest::qWaitFor([&] { return hasRenderer(program.processId()); }, 60000);
    }
    // SIGTERM ends it as its close box does: a normal end.
    bool end()
    {
        program.terminate();
        return program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess program;

private:
    QTemporaryDir m_session;
};

// The processes that carry a mark in their environment, as everything a
// program starts inherits it.
QList<qint64> processesMarked(const QByteArray& mark)
{
    QList<qint64> marked;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile environment("/proc/" + entry + "/environ");
        if (entry.toLongLong() && environment.open(QIODevice::ReadOnly) &&
            environment.readAll().split('\0').contains(mark))
            marked << entry.toLongLong();
    }
    return marked;
}

void TestOnScreen::nothingOutlivesTheProgramWithoutASessionBus()
{
    // A session with no bus: D-Bus would start one for the program, and it
    // would stay after the program has gone.
    ProgramInASession session;
    const QByteArray mark = "TRELVANE_TEST_MARK=" + QFile::encodeName(session.path());
    session.environment.remove("DBUS_SESSION_BUS_ADDRESS");
    session.environment.insert("TRELVANE_TEST_MARK", session.path());
    QVERIFY2(session.startAndWaitUntilUp(), "the program comes up");
    QVERIFY(session.end());
    // The engine's processes follow the program out; nothing else is left.
    QTRY_COMPARE_WITH_TIMEOUT(processesMarked(mark), QList<qint64>{}, 30000);
}

void TestOnScreen::aStartPrintsOnlyTheProgramsOwnLines()
{
    // The program as a user starts it, in a session of its own, left to
    // start its web pane on its start page (which this machine cannot
    // reach) and to settle.
    ProgramInASession session;
    session.environment.remove("QT_LOGGING_RULES");
    session.environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    // Qt says one line of its own about a setting it does not know, and
    // otherwise ignores it: the filter must pass it on.
    session.environment.insert("QT_SCALE_FACTOR_ROUNDING_POLICY", "Unheard");
    const QByteArray known = "Unknown scale factor rounding policy: Unheard.";
    // The engine up: its sandboxed processes are the ones with a line of
    // their own to say.
    QVERIFY2(session.startAndWaitUntilUp(), "the program comes up");
    QProcess& program = session.program;
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(session.end());

    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QList<QByteArray> lines = program.readAllStandardError().split('\n');
    int knownLines = 0;
    for (const QByteArray& line : lines) {
        knownLines += line.startsWith(known);
        QVERIFY2(line.isEmpty() || line.startsWith("trelvane: ") || line.startsWith(known), line.constData());
    }
    QVERIFY2(knownLines > 0, "the program's own lines pass the filter");
}

int main(int argc, char* argv[])
{
    // The private display of the test command; the rest of the suite runs
    // offscreen.
    const QByteArray display = qgetenv("TRELVANE_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fputs("test_onscreen: no TRELVANE_TEST_DISPLAY; tools/test starts one\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The test itself starts no session bus on the display, which the
    // programs it starts would then share.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return runShellTest<TestOnScreen>(argc, argv);
}

#include "test_onscreen.moc"
