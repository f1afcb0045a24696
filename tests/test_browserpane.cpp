/*
 * Drives the main form's browser pane through its address box and Go button, against a loopback
 * HTTP server whose list of requested paths shows what the engine really fetched. Each test builds
 * a Pane, which loads the form with the server's /start as its start page and finds the pane, box
 * and button by object name. The view's signals can be hooked only after engineStarted, because
 * view() stays null until the engine is up, and that happens once the window is on screen. Tests
 * then wait, with long timeouts, for the server's targets to match an expected sequence.
 */
#include "app/BrowserPane.h"
#include "app/Form1.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QWebEngineView>

#include <algorithm>

namespace {

// Members are built in declaration order, so server exists before the constructor asks it for an
// address; form is destroyed before server.
struct Pane {
    LoopbackHttpServer server;
    std::unique_ptr<app::Form1> form;
    // These pointers do not own their widgets; they point into the form's client and are found by
    // object name, so each stays null if its name is missing.
    app::BrowserPane* browser = nullptr;
    QLineEdit* url = nullptr;
    QPushButton* go = nullptr;
    // What the engine's view reported, from its start.
    int pagesLoaded = 0;
    // Counts focusTargetAdded from the pane; the tab-order test waits on it before walking the
    // focus.
    int focusTargetsAdded = 0;
    // Every URL the view reported through urlChanged, in order, so a whole-list compare catches a
    // dropped or reordered address.
    QStringList urlsShown;

    // Shown at once unless asked otherwise.
    explicit Pane(bool show = true)
    {
        app::Form1::Options options;
        options.startPage = server.address("/start");
        form = std::make_unique<app::Form1>(options);
        // Kept off so that closing does not delete a form that the unique_ptr still owns and
        // deletes later.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->load();
        browser = form->client()->findChild<app::BrowserPane*>("WebBrowser1");
        url = form->client()->findChild<QLineEdit*>("Text1");
        go = form->client()->findChild<QPushButton*>("Command1");
        QObject::connect(browser, &app::BrowserPane::focusTargetAdded, [this] { ++focusTargetsAdded; });
        // view() is null until this signal, so the view's own signals can only be connected from
        // inside it.
        QObject::connect(browser, &app::BrowserPane::engineStarted, [this] {
            QObject::connect(browser->view(), &QWebEngineView::loadFinished, [this] { ++pagesLoaded; });
            QObject::connect(browser->view(), &QWebEngineView::urlChanged,
                             [this](const QUrl& shown) { urlsShown << shown.toString(); });
        });
        // Pane(false) keeps the window hidden, so a test can act before any engine exists.
        if (show)
            form->show();
    }

    // Replaces the box's whole text: select all plus Delete empties it, then keyClicks sends each
    // character as a key event through the box's normal key handling.
    void type(const QString& text)
    {
        url->setFocus();
        url->selectAll();
        QTest::keyClick(url, Qt::Key_Delete);
        QTest::keyClicks(url, text);
    }
};

} // namespace

class TestBrowserPane final : public QObject {
    Q_OBJECT
private slots:
    void loadsTheStartPageAndGoesWhereTyped();
    void handsOverTheDesignTextUnchanged();
    void enterNavigatesNowhere();
    void readFillsTheBoxAndTellsTheBrowserNothing();
    void addressesAreAsDesigned();
    void tabOrderHoldsOnceAPageHasLoaded();
    void theEngineStartsOnceTheWindowIsOnScreen();
};

namespace {

// The control of the main window's layout that a focused widget belongs to.
QString controlOf(app::Form1& form, QWidget* widget)
{
    // Climbs from the focused widget to the ancestor whose parent is the client, so focus held
    // deep inside a control, such as the engine's own focus widget, maps to that control's name; a
    // widget outside the client climbs to null and gives "(none)".
    while (widget && widget->parentWidget() != form.client())
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString("(none)");
}

// Returns steps + 1 names: the start control, then the control after each Tab, or after each
// Shift+Tab when modifiers is ShiftModifier.
QStringList tabWalk(app::Form1& form, const QString& from, Qt::KeyboardModifiers modifiers, int steps)
{
    QWidget* start = form.client()->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    QStringList visited{controlOf(form, QApplication::focusWidget())};
    for (int i = 0; i < steps; ++i) {
        QWidget* before = QApplication::focusWidget();
        // The key goes to whatever holds focus, which inside the page is a widget of the engine.
        QTest::keyClick(before, Qt::Key_Tab, modifiers);
        // The engine moves the focus out of its page in a round trip of its own.
        QDeadlineTimer deadline(5000);
        // Polls every 10 ms for up to 5 s; if the focus never leaves, the same control is recorded
        // again and the caller's compare fails.
        while (QApplication::focusWidget() == before && !deadline.hasExpired())
            QTest::qWait(10);
        visited << controlOf(form, QApplication::focusWidget());
    }
    return visited;
}

} // namespace

void TestBrowserPane::tabOrderHoldsOnceAPageHasLoaded()
{
    Pane pane;
    // Focus only moves between widgets of an active window, so the walk waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(pane.form.get()));
    QTRY_VERIFY_WITH_TIMEOUT(pane.pagesLoaded > 0, 20000);
    // The engine's own focus widget arrives with the page.
    QTRY_VERIFY_WITH_TIMEOUT(pane.focusTargetsAdded > 0, 20000);

    // Ten names for nine steps, with MonthView1 at both ends, so the walk must close a full cycle;
    // reversing it gives the Shift+Tab walk from the same start.
    const QStringList forward{"MonthView1", "Slider1", "Picture8", "Picture1", "Picture7", "WebBrowser1",
                              "Text1", "Command1", "MMControl1", "MonthView1"};
    QCOMPARE(tabWalk(*pane.form, "MonthView1", Qt::NoModifier, 9), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(tabWalk(*pane.form, "MonthView1", Qt::ShiftModifier, 9), backward);
}

void TestBrowserPane::theEngineStartsOnceTheWindowIsOnScreen()
{
    Pane pane(false);
    // Both calls come while view() is null, so the pane must hold them until the engine starts.
    pane.browser->navigate(pane.server.address("/second"));
    pane.browser->navigate(pane.server.address("/third"));
    // Whatever the two addresses set going has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // After the posted events have run there is still no engine, and the server has had no
    // request.
    QVERIFY2(!pane.browser->view(), "no engine before the window is shown");
    QVERIFY(pane.server.targets().isEmpty());

    pane.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.form.get()));
    // Showing and exposing the window is what lets the engine start.
    QTRY_VERIFY_WITH_TIMEOUT(pane.browser->view(), 5000);
    // The start page and the two sent before the engine was up, in the order
    // they were sent: the last one is where the pane ends.
    const QStringList sent{pane.server.address("/start"), pane.server.address("/second"),
                           pane.server.address("/third")};
    QTRY_COMPARE_WITH_TIMEOUT(pane.browser->view()->url().toString(), sent.last(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(pane.pagesLoaded > 0, 20000);
    QCOMPARE(pane.urlsShown, sent);
    // Only the last request is fixed; what comes before /third in the server's list is left open.
    QVERIFY2(pane.server.targets().endsWith("/third"), qPrintable(pane.server.targets().join(' ')));

    // Once up, the engine takes each address at once.
    pane.type(pane.server.address("/typed"));
    QTest::mouseClick(pane.go, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets().last(), QString("/typed"), 20000);
}

void TestBrowserPane::addressesAreAsDesigned()
{
    const QUrl start(app::Form1::startPage), notes(app::Form1::upgradeNotes);
    QCOMPARE(start.scheme(), "http");
    QVERIFY(!start.host().isEmpty());
    QVERIFY2(start.path().isEmpty(), "the start page is a host with no path");
    QCOMPARE(notes.scheme(), "http");
    QCOMPARE(notes.path(), "/trelvane/upgrade/upgrade13.txt");
}

void TestBrowserPane::loadsTheStartPageAndGoesWhereTyped()
{
    Pane pane;
    // Waiting for /start as the only request first makes the typed address the second one.
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), QStringList{"/start"}, 20000);
    // The query with '&' checks that the address reaches the server whole, query included.
    const QString typed = pane.server.address("/typed/page?x=1&y=two");
    pane.type(typed);
    QTest::mouseClick(pane.go, Qt::LeftButton);
    // lastAddress is set during the click itself, while the request arrives later, so only the
    // server check needs to retry.
    QCOMPARE(pane.browser->lastAddress(), typed);
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), (QStringList{"/start", "/typed/page?x=1&y=two"}), 20000);
}

void TestBrowserPane::handsOverTheDesignTextUnchanged()
{
    Pane pane;
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), QStringList{"/start"}, 20000);
    QTest::mouseClick(pane.go, Qt::LeftButton);
    // Go on the untouched box passes its loaded text on as it stands, neither fixed up nor
    // refused, and the view reports that same text back.
    QCOMPARE(pane.browser->lastAddress(), "Type URL here!");
    QTRY_COMPARE(pane.browser->view()->url().toString(), "Type URL here!");

    // An address without a scheme goes over without one, too.
    pane.type("127.0.0.1/no-scheme");
    QTest::mouseClick(pane.go, Qt::LeftButton);
    QCOMPARE(pane.browser->lastAddress(), "127.0.0.1/no-scheme");
}

void TestBrowserPane::enterNavigatesNowhere()
{
    Pane pane;
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), QStringList{"/start"}, 20000);
    pane.type(pane.server.address("/by-enter"));
    // Both Return and the keypad's Enter are tried; neither may change lastAddress.
    QTest::keyClick(pane.url, Qt::Key_Return);
    QTest::keyClick(pane.url, Qt::Key_Enter);
    QCOMPARE(pane.browser->lastAddress(), pane.server.address("/start"));
    // A later Go is served; had Enter navigated, its request would come first.
    pane.type(pane.server.address("/by-go"));
    QTest::mouseClick(pane.go, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), (QStringList{"/start", "/by-go"}), 20000);
}

void TestBrowserPane::readFillsTheBoxAndTellsTheBrowserNothing()
{
    Pane pane;
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), QStringList{"/start"}, 20000);
    // The Read action only fills the box with upgradeNotes; the pane's last address and the view's
    // URL stay at /start.
    pane.form->action("Read")->trigger();
    QCOMPARE(pane.url->text(), app::Form1::upgradeNotes);
    QVERIFY(pane.url->text().endsWith("/trelvane/upgrade/upgrade13.txt"));
    QCOMPARE(pane.browser->lastAddress(), pane.server.address("/start"));
    QCOMPARE(pane.browser->view()->url().toString(), pane.server.address("/start"));
    pane.type(pane.server.address("/after-read"));
    QTest::mouseClick(pane.go, Qt::LeftButton);
    // No request for the notes comes between /start and the next Go.
    QTRY_COMPARE_WITH_TIMEOUT(pane.server.targets(), (QStringList{"/start", "/after-read"}), 20000);
}

TRELVANE_SHELL_TEST_MAIN(TestBrowserPane)
#include "test_browserpane.moc"
