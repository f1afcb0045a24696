/*
 * Tests the main window's launch commands and its Exit path. StandInPrefix points WINEPREFIX at a
 * temporary prefix whose CD player and volume control are shell scripts, so starts can be counted
 * from their logs. Some tests swap a platform service for a scripted or recording one through
 * ServiceSwap for the test's scope. init gives each slot a fresh temporary current directory, and
 * cleanup restores the previous one. exitIsSilent re-runs this executable with --start-and-exit,
 * which main handles by driving the real program until Exit instead of running the test slots.
 */
#include "app/Form1.h"
#include "app/Module1.h"
#include "support/RecordingProgramStarter.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedOpenFileDialog.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

namespace {

// A Windows prefix whose CD player and volume control are shell scripts that
// add a line to their own log each time they run.
class StandInPrefix {
public:
    StandInPrefix()
    {
        // The program resolves its Windows paths under this prefix, and the destructor unsets the
        // variable again.
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
        for (const char* program : {"Cdplayer", "Sndvol32"})
            writeStandIn(program);
    }
    ~StandInPrefix() { qunsetenv("WINEPREFIX"); }

    int runs(const char* program) const
    {
        QFile log(m_prefix.filePath(QStringLiteral("%1.log").arg(program)));
        // Counts the lines the script has appended, so two starts give 2; a missing log means the
        // program never ran and gives 0.
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }

private:
    void writeStandIn(const char* program)
    {
        const QString folder = m_prefix.filePath("drive_c/windows");
        QDir().mkpath(folder);
        // The file name is lowered to match Wine's lower-case Windows folder, so "Sndvol32"
        // becomes "sndvol32.exe", while its log keeps the given case as "Sndvol32.log".
        QFile script(folder + "/" + QString(program).toLower() + ".exe");
        script.open(QIODevice::WriteOnly);
        // The log path is wrapped in single quotes so the shell takes it as one word.
        script.write("#!/bin/sh\necho started >> '" + m_prefix.filePath(QStringLiteral("%1.log").arg(program)).toLocal8Bit() + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    QTemporaryDir m_prefix;
};

// Waiting for activation lets later key clicks reach the focused widget; a failure only warns and
// the test goes on.
std::unique_ptr<app::Form1> shownMainWindow()
{
    auto form = loadedMainWindow();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
    return form;
}

} // namespace

class TestLaunchers final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuShortcutsWinOverTheUrlBox();
    void everySliderClickStartsTheVolumeControl();
    void keyboardMovesOfTheSliderStartNothing();
    void missingUpdaterIsReportedOnce();
    void exitIsSilent();
    // Last: it ends the program's event loop.
    void exitShortcutEndsTheProgramFromTheUrlBox();

private:
    QString m_oldCwd;
    std::unique_ptr<QTemporaryDir> m_cwd;
};

void TestLaunchers::init()
{
    m_oldCwd = QDir::currentPath();
    // Replacing the pointer deletes the previous slot's directory, which cleanup has already left.
    m_cwd = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_cwd->path());
}

void TestLaunchers::cleanup() { QDir::setCurrent(m_oldCwd); }

void TestLaunchers::menuShortcutsWinOverTheUrlBox()
{
    StandInPrefix prefix;
    // Ctrl+V is the video command, whose dialog the user cancels.
    ServiceSwap<ScriptedOpenFileDialog> dialog(
        std::make_unique<ScriptedOpenFileDialog>(QList<std::optional<QString>>{std::nullopt}));
    auto form = shownMainWindow();
    auto* url = form->client()->findChild<QLineEdit*>("Text1");
    url->setFocus();
    url->selectAll();
    QGuiApplication::clipboard()->setText("from the clipboard");

    // With the URL box focused and its text selected, Ctrl+C must run the CD player rather than
    // copy the text.
    QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
    // The script runs asynchronously, so the count is polled for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(prefix.runs("Cdplayer"), 1, 10000);
    QTest::keyClick(url, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog->asked().size(), 1);
    // The box still holds its starting text and the clipboard its own text, showing that no paste
    // happened.
    QCOMPARE(url->text(), "Type URL here!");
    QCOMPARE(QGuiApplication::clipboard()->text(), "from the clipboard");
    QTest::keyClick(url, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(prefix.runs("Cdplayer"), 2, 10000);
}

void TestLaunchers::everySliderClickStartsTheVolumeControl()
{
    StandInPrefix prefix;
    auto form = shownMainWindow();
    auto* slider = form->client()->findChild<QSlider*>("Slider1");
    // The two clicks are at different x positions; each one must start the volume control again.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(prefix.runs("Sndvol32"), 1, 10000);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(90, 10));
    QTRY_COMPARE_WITH_TIMEOUT(prefix.runs("Sndvol32"), 2, 10000);
}

void TestLaunchers::keyboardMovesOfTheSliderStartNothing()
{
    // The recording starter notes each start instead of running it, so this test needs no prefix.
    ServiceSwap<RecordingProgramStarter> starter(std::make_unique<RecordingProgramStarter>());
    auto form = shownMainWindow();
    auto* slider = form->client()->findChild<QSlider*>("Slider1");
    slider->setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Left})
        QTest::keyClick(slider, key);
    // A value above zero shows the keys really moved the slider, yet nothing was started.
    QVERIFY(slider->value() > 0);
    QVERIFY(starter->started().isEmpty());

    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(starter->started().size(), 1);
    QCOMPARE(starter->started().first().first, "C:\\Windows\\Sndvol32.exe");
    QCOMPARE(starter->started().first().second, platform::WindowStyle::Minimized);
}

void TestLaunchers::missingUpdaterIsReportedOnce()
{
    StandInPrefix prefix;
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<platform::Answer>{platform::Answer::Ok}));
    auto form = shownMainWindow();
    // The prefix holds no Update.exe, so Ctrl+U is expected to produce exactly one message box,
    // answered with Ok.
    QTest::keyClick(form.get(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(boxes->asked().size(), 1);
    QCOMPARE(boxes->asked().first().title, "Trelvane Audio Player");
    QVERIFY2(boxes->asked().first().text.contains("File not found"), qPrintable(boxes->asked().first().text));
    QVERIFY(boxes->asked().first().text.contains("Update.exe"));
    QVERIFY2(form->isVisible(), "the program goes on after the report");
}

void TestLaunchers::exitIsSilent()
{
    // The program's whole run in a process of its own: start, a page in the
    // pane, Exit.
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {"--start-and-exit"});
    // The child's own 30-second timer exits with code 3 if Exit never comes, well inside this
    // 60-second wait.
    QVERIFY(program.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(!said.contains("still not deleted"), qPrintable(said));
}

void TestLaunchers::exitShortcutEndsTheProgramFromTheUrlBox()
{
    auto form = shownMainWindow();
    auto* url = form->client()->findChild<QLineEdit*>("Text1");
    url->setFocus();
    url->selectAll();
    QEventLoop program;
    // The click is queued so that it happens inside program.exec(); Exit must end that loop with
    // 0, while the 10-second timer would end it with 99.
    QTimer::singleShot(0, url, [url] { QTest::keyClick(url, Qt::Key_X, Qt::ControlModifier); });
    QTimer::singleShot(10000, &program, [&program] { program.exit(99); });
    QCOMPARE(program.exec(), 0);
    QVERIFY2(!form->isVisible(), "every window disappears");
    QCOMPARE(url->text(), "Type URL here!");
}

int main(int argc, char* argv[])
{
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
    app::prepareToolkit();
    // Only exactly one argument equal to the flag selects the child mode; anything else runs the
    // test slots.
    if (argc == 2 && qstrcmp(argv[1], "--start-and-exit") == 0) {
        // The child of exitIsSilent: the program as it runs, ended by Exit
        // once its pane has shown a page.
        app::Module1::Main([] {
            app::Form1::Options options;
            options.startPage = "data:text/html,<p>Vyrelles</p>";
            return new app::Form1(options);
        });
        // The pane is looked up in the window that Main has stored in Module1::mainWindow.
        auto* pane = app::Module1::mainWindow->findChild<app::BrowserPane*>("WebBrowser1");
        // The view's loadFinished is connected only once engineStarted fires, so Exit runs after
        // the first page has loaded.
        QObject::connect(pane, &app::BrowserPane::engineStarted, [pane] {
            QObject::connect(pane->view(), &QWebEngineView::loadFinished, [] {
                app::Module1::mainWindow->action("Exit")->trigger();
            });
        });
        QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
        return QApplication::exec();
    }
    TestLaunchers test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_launchers.moc"
