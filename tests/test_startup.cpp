/*
 * Tests the program's start. The first test installs an application-wide event filter, then runs
 * app::Module1::Main with a lambda that builds the Form1 main window. It checks that the splash
 * shows and paints before that lambda runs, hides before the main window shows, and is destroyed
 * afterwards. The later tests use the app::Module1::mainWindow the first one left behind, which
 * relies on QtTest running slots in their declared order. They then inspect the process's mapped
 * files and GStreamer's state to confirm that nothing unused was loaded at start.
 */
#include "app/Form1.h"
#include "app/Module1.h"
#include "kit/Label.h"
#include "support/ShellTestMain.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gst/gst.h>

namespace {

// Records what happens to the splash and the main window, in order.
class StartRecorder final : public QObject {
public:
    // Events in the order they arrived; record() collapses back-to-back repeats, so a burst of
    // paints leaves one entry.
    QStringList steps;

protected:
    // Always returns false, so every event still reaches its target. Non-widgets, and widgets
    // whose window is neither the splash nor Form1, are ignored.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        // A window counts as painted when any of its widgets is.
        const auto* widget = static_cast<QWidget*>(watched);
        const QString name = widget->window()->objectName();
        if (name != QLatin1String("frmSplash") && name != QLatin1String("Form1"))
            return false;
        // A paint counts from any widget of the window, but show and hide count only from the
        // top-level itself, so children being shown add nothing.
        if (event->type() == QEvent::Paint)
            record(name + " painted");
        else if (widget->isWindow() && event->type() == QEvent::Show)
            record(name + " shown");
        else if (widget->isWindow() && event->type() == QEvent::Hide)
            record(name + " hidden");
        return false;
    }

public:
    void record(const QString& step)
    {
        // Only a repeat of the last step is dropped: "frmSplash painted" twice in a row leaves one
        // entry, but shown, painted, shown keeps all three.
        if (steps.isEmpty() || steps.last() != step)
            steps << step;
    }
};

} // namespace

class TestStartup final : public QObject {
    Q_OBJECT
private slots:
    void splashThenMainWindow();
    void startsWithoutWhatItDoesNotUse_data();
    void startsWithoutWhatItDoesNotUse();
    void gstreamerWaitsForTheFirstMediaFile();
};

void TestStartup::splashThenMainWindow()
{
    StartRecorder recorder;
    // Installed on the application object before Main runs, so it sees the splash's very first
    // events.
    qApp->installEventFilter(&recorder);
    QString versionText, titleText;
    bool splashPaintedBeforeCreation = false;

    app::Module1::Main([&] {
        // Read before "Form1 created" is recorded, so it reflects only what happened before this
        // lambda was called.
        splashPaintedBeforeCreation = recorder.steps.contains("frmSplash painted");
        recorder.record("Form1 created");
        // If no visible splash is found, both texts stay empty and the comparisons of the version
        // and title fail.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "frmSplash" && window->isVisible()) {
                versionText = window->findChild<QLabel*>("lblVersion")->text();
                titleText = window->findChild<QLabel*>("lblProductName")->text();
            }
        app::Form1::Options options;
        // A blank start page keeps the browser pane from loading a real page during the test.
        options.startPage = "about:blank";
        return new app::Form1(options);
    });
    // Removed before the recorder on the stack is destroyed.
    qApp->removeEventFilter(&recorder);

    QVERIFY2(splashPaintedBeforeCreation, qPrintable(recorder.steps.join(", ")));
    const QStringList order{"frmSplash shown", "frmSplash painted", "Form1 created", "frmSplash hidden",
                            "Form1 shown"};
    // Keeps only the first occurrence of each expected step and drops the rest, so extra steps
    // such as "Form1 painted" do not disturb the order check.
    QStringList seen;
    for (const QString& step : recorder.steps)
        if (order.contains(step) && !seen.contains(step))
            seen << step;
    QCOMPARE(seen, order);
    QCOMPARE(versionText, "Version 1.30.0");
    QCOMPARE(titleText, "Trelvane Audio Player");

    QVERIFY(app::Module1::mainWindow);
    QVERIFY(app::Module1::mainWindow->isVisible());
    // Any widget still alive whose window is the splash would fail this check.
    for (QWidget* widget : QApplication::allWidgets())
        QVERIFY2(widget->window()->objectName() != "frmSplash", "the splash and its controls are destroyed");
}

// The start, the main window and its web engine load no library they do not
// use: GStreamer is started, and its plugins loaded, at the first media file
// opened, and the artwork and
// the style's arrows are read by their own decoders alone, without asking
// every image plugin of the system whether it reads them.
void TestStartup::startsWithoutWhatItDoesNotUse_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("GStreamer's plugins") << QByteArray("/gstreamer-1.0/");
    QTest::newRow("the GIF plugin") << QByteArray("imageformats/libqgif");
    QTest::newRow("the SVG plugin") << QByteArray("imageformats/libqsvg");
    QTest::newRow("the JPEG plugin") << QByteArray("imageformats/libqjpeg");
}

void TestStartup::startsWithoutWhatItDoesNotUse()
{
    QFETCH(QByteArray, library);
    QVERIFY(app::Module1::mainWindow);
    auto* pane = app::Module1::mainWindow->findChild<app::BrowserPane*>("WebBrowser1");
    // Waits up to 5000 ms for the pane to create its view, so whatever the web engine loads on
    // creation is already mapped.
    QTRY_VERIFY_WITH_TIMEOUT(pane->view(), 5000);
    // On Linux, /proc/self/maps lists every file mapped into the process, including loaded shared
    // libraries, so a substring of a library's path reveals it.
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains(library), (library + " is loaded at the start").constData());
}

void TestStartup::gstreamerWaitsForTheFirstMediaFile()
{
    QVERIFY(app::Module1::mainWindow);
    // gst_is_initialized tells whether GStreamer has been initialised anywhere in this process.
    QVERIFY2(!gst_is_initialized(), "GStreamer was started before any media file was opened");
}

TRELVANE_SHELL_TEST_MAIN(TestStartup)
#include "test_startup.moc"
