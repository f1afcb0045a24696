// What a screen reader meets: the program's windows read through AT-SPI, as
// Orca reads them. The windows are shown by a child process of this test on
// the test command's private display (TRELVANE_TEST_DISPLAY), with a private
// session bus of the test's own, through which the accessibility bus starts.
// AT-SPI's GLib headers name members "signals": before Qt makes that a keyword.
#include <atspi/atspi.h>

#include "gallery/GallerySet.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The child process is recognised by this as its first argument; main checks argv[1] for it before
// anything else, so the child never runs the test cases.
const char* const showWindowsArgument = "--show-windows";

// The child: the main window and every other window it opens, shown for a
// screen reader until the test ends it.
int showWindows(int argc, char* argv[])
{
    // Set before the QApplication exists, so Qt's AT-SPI bridge is on whether or not a screen
    // reader has registered on the bus.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The same order as runShellTest: browser engine before the application, toolkit after it.
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
    app::prepareToolkit();
    auto form = loadedMainWindow();
    form->show();
    // Triggering each of these actions opens one more window; with the main window that makes the
    // five the test waits for. The gallery's item is looked up from its window name rather than
    // written out.
    for (const QString& item : {QStringLiteral("Sound3"), QStringLiteral("Functions"), QStringLiteral("Startshut"),
                                gallery::GallerySet::byWindow(QStringLiteral("frmAnzel"))->menuItem})
        form->action(item)->trigger();
    // The main window last, active, as after the user went back to it.
    QTimer::singleShot(1000, form.get(), [&form] {
        // The lambda holds form by reference, which stays valid because exec() runs inside this
        // scope; form.get() as context cancels the timer if the window is destroyed first.
        form->raise();
        form->activateWindow();
    });
    // The parent waits for this line, a second after the raise, before it looks for the windows.
    // The flush matters because stdout is a pipe to the parent and would otherwise stay buffered.
    QTimer::singleShot(2000, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    // Runs until cleanupTestCase terminates this process.
    return QApplication::exec();
}

// The GLib strings and objects AT-SPI hands out, freed when done with.
QString takeString(gchar* text)
{
    // Converts first, then frees, so callers must not touch text afterwards; a null text gives a
    // null QString.
    const QString taken = QString::fromUtf8(text);
    g_free(text);
    return taken;
}

// Each node holds a reference of its own, dropped only in cleanupTestCase.
struct Node {
    AtspiAccessible* accessible;
    QString path; // "window/panel/button" by roles, for the failure report
};

// Every node below a window, depth first, each with a reference of its own.
void collect(AtspiAccessible* accessible, const QString& path, QList<Node>& nodes, int depth = 0)
{
    // The role names joined down the tree make the path, so the window itself is listed first by
    // its role alone.
    const QString role = takeString(atspi_accessible_get_role_name(accessible, nullptr));
    const QString here = path.isEmpty() ? role : path + QLatin1Char('/') + role;
    // A new reference, because the child's own reference is released right after the recursion
    // returns.
    nodes.append({static_cast<AtspiAccessible*>(g_object_ref(accessible)), here});
    // Caps the walk: a node 41 levels below the window is still recorded, but its children are not
    // visited.
    if (depth > 40)
        return;
    const int count = atspi_accessible_get_child_count(accessible, nullptr);
    for (int i = 0; i < count; ++i)
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr)) {
            collect(child, here, nodes, depth + 1);
            g_object_unref(child);
        }
}

// A state set that cannot be fetched counts as not having the state.
bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

// Named by its own name or by a label that names it.
bool isNamed(AtspiAccessible* accessible)
{
    // A name made only of whitespace does not count as a name.
    if (!takeString(atspi_accessible_get_name(accessible, nullptr)).trimmed().isEmpty())
        return true;
    GArray* relations = atspi_accessible_get_relation_set(accessible, nullptr);
    bool labelled = false;
    for (guint i = 0; relations && i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        // Any labelled-by relation counts. The loop still runs to the end so that every relation
        // is unreferenced before the array is freed.
        labelled = labelled || atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY;
        g_object_unref(relation);
    }
    if (relations)
        g_array_free(relations, TRUE);
    return labelled;
}

} // namespace

// All AT-SPI reading happens once, in initTestCase; each test case then only reads the nodes
// stored in m_windows.
class TestAccessibility final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFocusableNodeIsNamed();
    void logoInstallerTellsItsButtonsAndPreviewsApart();
    void multimediaControlIsAToolBarWithItsCurrentButtonFocused();
    void cleanupTestCase();

private:
    QList<Node> windowNodes(const QString& windowName) const;
    QStringList windowNames() const;

    // A private dbus-daemon, which also starts the accessibility bus.
    QProcess m_bus;
    QProcess m_program;
    // The program's application node, with a reference of its own.
    AtspiAccessible* m_application = nullptr;
    // Nodes by window name; a second window with the same name would replace the first.
    QHash<QString, QList<Node>> m_windows;
};

void TestAccessibility::initTestCase()
{
    // A session bus of the test's own, without the display: the
    // accessibility bus it starts is then found through the bus alone.
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.remove("DISPLAY");
    m_bus.setProcessEnvironment(busEnvironment);
    // --print-address=1 writes the bus address to stdout, read below as the first line.
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon, from the dbus package, is needed");
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Set in this process, so that both atspi here and the child, whose environment is taken
    // below, use the private bus. Clearing AT_SPI_BUS_ADDRESS and DISPLAY leaves the session bus
    // as the only way to find the accessibility bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qunsetenv("DISPLAY");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child gets a display, the one the test command started.
    environment.insert("DISPLAY", qEnvironmentVariable("TRELVANE_TEST_DISPLAY"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    m_program.setProcessEnvironment(environment);
    // The child's stderr goes straight through; its stdout is kept for the "ready" line.
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QCoreApplication::applicationFilePath(), {showWindowsArgument});
    QVERIFY(m_program.waitForStarted());
    // Also stops waiting if the child exits; readLine then gives nothing, and the compare below
    // fails instead of hanging.
    QTRY_VERIFY_WITH_TIMEOUT(m_program.canReadLine() || m_program.state() != QProcess::Running, 60000);
    QCOMPARE(m_program.readLine().trimmed(), QByteArray("ready"));

    QCOMPARE(atspi_init(), 0);
    // The program among the desktop's applications, by its process.
    const auto findProgram = [&] {
        // The desktop lists every registered application. The loop stops at the first whose
        // process id is the child's, and QTRY retries until it has registered.
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const int count = atspi_accessible_get_child_count(desktop, nullptr);
        for (int i = 0; i < count && !m_application; ++i) {
            AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (application && atspi_accessible_get_process_id(application, nullptr) == guint(m_program.processId()))
                m_application = static_cast<AtspiAccessible*>(g_object_ref(application));
            if (application)
                g_object_unref(application);
        }
        g_object_unref(desktop);
        return m_application != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findProgram(), 30000);
    const auto allWindowsThere = [&] {
        // At least five, because the engine's hidden window may be there as well; that one is
        // dropped below.
        return atspi_accessible_get_child_count(m_application, nullptr) >= 5;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allWindowsThere(), 30000);

    const int count = atspi_accessible_get_child_count(m_application, nullptr);
    for (int i = 0; i < count; ++i)
        if (AtspiAccessible* window = atspi_accessible_get_child_at_index(m_application, i, nullptr)) {
            // The web engine's own offscreen window is never shown.
            if (!hasState(window, ATSPI_STATE_VISIBLE)) {
                g_object_unref(window);
                continue;
            }
            // These names are the keys compared in everyFocusableNodeIsNamed.
            const QString name = takeString(atspi_accessible_get_name(window, nullptr));
            QList<Node> nodes;
            collect(window, QString(), nodes);
            m_windows.insert(name, nodes);
            // collect took its own references, so the window's can go.
            g_object_unref(window);
        }
}

QStringList TestAccessibility::windowNames() const { return m_windows.keys(); }

QList<Node> TestAccessibility::windowNodes(const QString& windowName) const { return m_windows.value(windowName); }

void TestAccessibility::everyFocusableNodeIsNamed()
{
    QStringList names = windowNames();
    // Sorted, because QHash gives its keys in no fixed order.
    names.sort();
    QCOMPARE(names, (QStringList{"About Trelvane Audio Player", "Anzel Corrow's Gallery",
                                 "Startup/Shutdown Screens", "Trelvane Audio Player", "Trelvane Audio Player Help"}));
    QStringList nameless;
    // Only nodes that are both focusable and showing must be named; each one that is not is
    // reported as "window: role path".
    for (auto window = m_windows.cbegin(); window != m_windows.cend(); ++window)
        for (const Node& node : window.value())
            if (hasState(node.accessible, ATSPI_STATE_FOCUSABLE) && hasState(node.accessible, ATSPI_STATE_SHOWING) &&
                !isNamed(node.accessible))
                nameless << window.key() + QStringLiteral(": ") + node.path;
    // The leading newline puts every offending path on a line of its own in the failure message.
    QVERIFY2(nameless.isEmpty(), qPrintable(QStringLiteral("\n") + nameless.join(QLatin1Char('\n'))));
}

void TestAccessibility::logoInstallerTellsItsButtonsAndPreviewsApart()
{
    QSet<QString> buttons;
    QSet<QString> previews;
    int buttonCount = 0;
    int previewCount = 0;
    // Buttons are recognised by role and caption; previews are images that take focus.
    for (const Node& node : windowNodes("Startup/Shutdown Screens")) {
        const QString name = takeString(atspi_accessible_get_name(node.accessible, nullptr));
        const QString description = takeString(atspi_accessible_get_description(node.accessible, nullptr));
        const AtspiRole role = atspi_accessible_get_role(node.accessible, nullptr);
        // Each look-alike's name starts with its caption and says what it acts on.
        if (role == ATSPI_ROLE_PUSH_BUTTON && (name.startsWith("Preview ") || name.startsWith("GO! "))) {
            ++buttonCount;
            // Every such button must have a description.
            QVERIFY2(!description.isEmpty(), qPrintable(name));
            buttons << name + QStringLiteral(" | ") + description;
        } else if (role == ATSPI_ROLE_IMAGE && hasState(node.accessible, ATSPI_STATE_FOCUSABLE)) {
            ++previewCount;
            previews << name + QStringLiteral(" | ") + description;
        }
    }
    QCOMPARE(buttonCount, 12);
    // Twelve distinct name-and-description pairs, and twelve distinct names alone, so no two
    // look-alike buttons share a name.
    QCOMPARE(buttons.size(), 12);
    QSet<QString> names;
    for (const QString& button : buttons)
        names << button.section(" | ", 0, 0);
    QCOMPARE(names.size(), 12);
    QCOMPARE(previewCount, 6);
    QCOMPARE(previews.size(), 6);
    QVERIFY(buttons.contains("GO! Anzel's start-up screen | Installs Anzel's start-up screen over Windows' own"));
    QVERIFY(buttons.contains("GO! Tavi's shut-down screen | Installs Tavi's shut-down screen over Windows' own"));
    QVERIFY(buttons.contains("Preview Anzel's start-up screen | Shows Anzel's start-up screen in the box above"));
    QVERIFY(previews.contains("Anzel, start-up screen | Preview of Anzel's start-up screen"));
}

void TestAccessibility::multimediaControlIsAToolBarWithItsCurrentButtonFocused()
{
    // If several nodes carry this name, the last one found is used.
    AtspiAccessible* control = nullptr;
    for (const Node& node : windowNodes("Trelvane Audio Player"))
        if (takeString(atspi_accessible_get_name(node.accessible, nullptr)) == "Multimedia Control")
            control = node.accessible;
    QVERIFY(control);
    QCOMPARE(atspi_accessible_get_role(control, nullptr), ATSPI_ROLE_TOOL_BAR);
    QCOMPARE(atspi_accessible_get_child_count(control, nullptr), 9);

    // Given the focus, the control's current button is its focused child.
    AtspiComponent* component = atspi_accessible_get_component_iface(control);
    QVERIFY(component);
    QVERIFY(atspi_component_grab_focus(component, nullptr));
    g_object_unref(component);
    // Reads the child count again on every call; QTRY_COMPARE polls it until the focus change
    // arrives over the bus.
    const auto focusedChildren = [&] {
        QStringList focused;
        for (int i = 0; i < atspi_accessible_get_child_count(control, nullptr); ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(control, i, nullptr);
            if (hasState(child, ATSPI_STATE_FOCUSED))
                focused << takeString(atspi_accessible_get_name(child, nullptr));
            g_object_unref(child);
        }
        return focused;
    };
    QTRY_COMPARE(focusedChildren(), QStringList{"Previous"});
}

void TestAccessibility::cleanupTestCase()
{
    // All references are dropped before the child ends; the bus goes last, after waiting up to 30
    // s for each process.
    for (QList<Node>& nodes : m_windows)
        for (Node& node : nodes)
            g_object_unref(node.accessible);
    if (m_application)
        g_object_unref(m_application);
    m_program.terminate();
    m_program.waitForFinished(30000);
    m_bus.terminate();
    m_bus.waitForFinished(30000);
}

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], showWindowsArgument) == 0)
        return showWindows(argc, argv);
    // Without a display there is nothing to show the windows on, so the test stops with exit code
    // 1.
    if (qEnvironmentVariableIsEmpty("TRELVANE_TEST_DISPLAY")) {
        std::fputs("test_accessibility: no TRELVANE_TEST_DISPLAY; tools/test starts one\n", stderr);
        return 1;
    }
    // The test process itself shows no windows; it only reads the child's windows over AT-SPI.
    QCoreApplication application(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_accessibility.moc"
