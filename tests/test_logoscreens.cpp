/*
 * Tests the Startup/Shutdown Screens window: its layout against a table, the Preview buttons that
 * load sample bitmaps into picture boxes, and the GO!, backup and restore buttons that copy files
 * between an installation folder and a temporary Wine prefix. Machine builds both folders for one
 * test, makes the installation folder the current directory, and undoes all of it on destruction.
 * buttonScripts is table-driven: each row gives a Setup, the buttons to click in order, the
 * scripted message-box answers, the expected start of each box's text, and the expected contents
 * of files afterwards. The read-only case needs a private mount namespace, which main enters
 * before QApplication starts, recording any failure in g_namespaceProblem.
 */
#include "app/Form1.h"
#include "kit/GraphicButton.h"
#include "kit/PictureBox.h"
#include "kit/WindowRegistry.h"
#include "logos/LogoScreensWindow.h"
#include "platform/WindowsHost.h"
#include "support/FolderCopy.h"
#include "support/LayoutCheck.h"
#include "support/PrivateMounts.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>

using platform::Answer;

namespace {

// Stays empty when the namespace was entered; otherwise it holds the reason, and only the
// read-only row fails on it, so the other tests still run.
QString g_namespaceProblem;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open records a test failure and returns from this helper only, not from the calling
    // test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An installation folder with the shipped logo sets and an empty backup
// folder, and a Wine prefix whose C: drive has a Windows folder (in Wine's
// lower case) unless asked otherwise. Both are temporary; the installation
// folder is the current directory for the fixture's life.
class Machine final {
public:
    explicit Machine(bool withWindowsFolder = true) : m_oldDirectory(QDir::currentPath())
    {
        // The shipped logo sets are copied, so tests can delete or overwrite bitmaps in the copy
        // without touching the data folder.
        copyTree(QStringLiteral(TRELVANE_DATA_DIR "/Logos"), m_app.filePath("Logos"));
        QDir().mkpath(m_app.filePath("Logos/Backup"));
        // Without the Windows folder only drive_c exists, which gives the path-not-found row its
        // setup.
        QDir().mkpath(m_prefix.filePath(withWindowsFolder ? "drive_c/windows" : "drive_c"));
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
        QDir::setCurrent(m_app.path());
    }
    ~Machine()
    {
        // The mount must be removed here, because the members, including the prefix directory
        // under it, are destroyed only after this body.
        if (m_mounted)
            privatemounts::unmount(windowsFolder());
        QDir::setCurrent(m_oldDirectory);
        qunsetenv("WINEPREFIX");
    }

    QString app(const QString& relative) const { return m_app.filePath(relative); }
    QString driveC(const QString& relative) const { return m_prefix.filePath("drive_c/" + relative); }
    QString windowsFolder() const { return driveC("windows"); }

    // The three screen files as Windows had them before the program came.
    void putOriginalScreens(bool withLogoSys = true)
    {
        if (withLogoSys)
            writeFile(driveC("Logo.sys"), "original Logo.sys");
        writeFile(driveC("windows/Logow.sys"), "original Logow.sys");
        // The file is written in lower case as "logos.sys", while the expectations name it
        // "C:/Windows/Logos.sys"; hostPathOf has to bridge the two.
        writeFile(driveC("windows/logos.sys"), "original Logos.sys");
    }
    void putBackups()
    {
        for (const char* name : {"Logo.bak", "Logow.bak", "Logos.bak"})
            writeFile(app(QString("Logos/Backup/") + name), QByteArray("saved ") + name);
    }
    // The Windows folder on a read-only mount of its own, its files kept.
    bool makeWindowsFolderReadOnly(QString* why)
    {
        const QString folder = windowsFolder();
        // The files are read before mounting, because the tmpfs hides the folder's contents; they
        // are then rewritten onto the 1 MiB tmpfs before it turns read-only.
        QMap<QString, QByteArray> kept;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            kept.insert(name, readFile(folder + "/" + name));
        if (!privatemounts::mountTmpfs(folder, 1024 * 1024, why))
            return false;
        m_mounted = true;
        for (auto it = kept.begin(); it != kept.end(); ++it)
            writeFile(folder + "/" + it.key(), it.value());
        // On failure the mount helpers fill why, which the caller prints.
        return privatemounts::remountReadOnly(folder, why);
    }

    // Files whose names start with a dot: a copy's leftovers.
    QStringList leftovers() const
    {
        QStringList found;
        for (const QString& root : {m_app.path(), m_prefix.path()}) {
            // QDir::Hidden is needed for dot-files to be listed at all; both the installation
            // folder and the prefix are searched.
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (QFileInfo(it.next()).fileName().startsWith('.'))
                    found << it.filePath();
        }
        return found;
    }

private:
    QString m_oldDirectory;
    QTemporaryDir m_app, m_prefix;
    bool m_mounted = false;
};

enum class Setup { Fresh, OriginalScreens, NoLogoSys, Backups, ReadOnlyWindows, NoWindowsFolder, MissingSource };

// What a file should hold: a file of the installation ("Logos/Tavi/Tavi.bmp"),
// literal bytes ("original Logo.sys"), or nothing at all ("absent").
QByteArray expectedContent(const QString& tag)
{
    // "Logos/" tags are read from the shipped data folder rather than the copy, so a row that
    // deletes a bitmap from the copy still has its reference.
    if (tag.startsWith("Logos/"))
        return readFile(QStringLiteral(TRELVANE_DATA_DIR "/") + tag);
    // "absent" maps to an empty array; any other tag is taken as literal bytes, for example
    // "original Logo.sys".
    return tag == "absent" ? QByteArray() : tag.toLatin1();
}

// The file a Windows path names in the fixture, whatever its case on disk.
QString hostPathOf(const Machine& machine, QString where)
{
    // Paths without a C: drive are relative to the installation folder, such as
    // "Logos/Backup/Logo.bak".
    if (!where.startsWith("C:/"))
        return machine.app(where);
    // "C:/Windows/Logos.sys" becomes "C:\Windows\Logos.sys" before WindowsHost maps it under the
    // WINEPREFIX that Machine has set.
    return platform::WindowsHost().toHostPath(where.replace('/', '\\'));
}

using FileExpectations = QList<QPair<QString, QString>>;

} // namespace

// QTest::addColumn and QFETCH can only carry types registered as metatypes.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(FileExpectations)

class TestLogoScreens final : public QObject {
    Q_OBJECT
private slots:
    void layoutFollowsTheTable();
    void buttonScripts_data();
    void buttonScripts();
    void previewsShowTheSamples();
    void missingSampleIsReportedAndTheBoxKept();
    void reopeningShowsEmptyBoxes();
};

void TestLogoScreens::layoutFollowsTheTable()
{
    logos::LogoScreensWindow window;
    // The window lives on the stack here, so it must not delete itself if it is closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window.objectName(), "frmStartup");
    QCOMPARE(window.windowTitle(), "Startup/Shutdown Screens");
    QCOMPARE(window.client()->size(), QSize(497, 467));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));

    kit::Design table{
        kit::label("Label1", 1920, 240, 3615, 495).caption("Startup/Shutdown Screens").font("Times New Roman", 15.75, true),
        kit::line("Line3", 0, 840, 7800, 840),
        kit::line("Line1", 2520, 840, 2520, 6480),
        kit::line("Line2", 4920, 840, 4920, 6480),
        kit::line("Line4", 0, 6480, 7440, 6480),
        kit::button("Command13", 120, 6600, 1815, 315).caption("Backup Original Logo's"),
        kit::button("Command14", 5400, 6600, 1935, 315).caption("Restore Original Logo's"),
    };
    // Column c picks the horizontal place and band picks the top or bottom row; for example band 1
    // and c 2 give n = 5, so Label7, Picture6, Command6 (Preview) and Command12 (GO!) use lefts
    // 5160 and 6120 and tops 3720, 4200 and 5880.
    const int labelLefts[] = {840, 3000, 5520}, labelWidths[] = {855, 1575, 1095};
    const int boxLefts[] = {360, 2760, 5160}, goLefts[] = {1320, 3720, 6120};
    const char* captions[] = {"STARTUP", "SHUTING DOWN", "SHUT DOWN"};
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < 3; ++c) {
            const int n = band * 3 + c;
            table << kit::label(QString("Label%1").arg(2 + n), labelLefts[c], band ? 3720 : 1080, labelWidths[c], 255)
                         .caption(captions[c]).font("Fixedsys", 9)
                  << kit::pictureBox(QString("Picture%1").arg(1 + n), boxLefts[c], band ? 4200 : 1560, 1935, 1575)
                         .back(Qt::black)
                  << kit::button(QString("Command%1").arg(1 + n), boxLefts[c], band ? 5880 : 3240, 975, 315)
                         .caption("Preview")
                  << kit::button(QString("Command%1").arg(7 + n), goLefts[c], band ? 5880 : 3240, 975, 315)
                         .caption("GO!");
        }
    const QStringList differences = layoutDifferences(&window, table);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));

    // Tab order runs through the six boxes first, then Command1 to Command14.
    QStringList order{"Picture1", "Picture2", "Picture3", "Picture4", "Picture5", "Picture6"};
    for (int k = 1; k <= 14; ++k)
        order << QString("Command%1").arg(k);
    QCOMPARE(tabOrder(&window), order);

    // Every button shows the texture's centre, and the boxes start black.
    QCOMPARE(window.findChild<kit::PictureBox*>("Picture4")->image().pixelColor(60, 50), QColor(Qt::black));
    QVERIFY(!window.findChild<kit::GraphicButton*>("Command9")->picture().isNull());
    QVERIFY(!window.findChild<kit::GraphicButton*>("Command14")->picture().isNull());
}

void TestLogoScreens::buttonScripts_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("messages"); // the start of each box's text, in order
    QTest::addColumn<FileExpectations>("files");

    const QString backupQuestion = "Ready to backup your original files?";
    const QString restoreQuestion = "Ready to restore your original files that were saved?";
    const QList<Answer> yesOk{Answer::Yes, Answer::Ok};

    // The expected files show the mapping: column c picks the screen and band picks the set, so
    // Command7 writes Anzel.bmp to Logo.sys, Command8 writes Anzel2.bmp to Logow.sys, and
    // Command12 writes Tavi3.bmp to Logos.sys.
    QTest::newRow("each install copies its bitmap byte for byte")
        << Setup::Fresh << QStringList{"Command7", "Command8", "Command12"} << QList<Answer>{} << QStringList{}
        << FileExpectations{{"C:/Logo.sys", "Logos/Anzel/Anzel.bmp"},
                            {"C:/Windows/Logow.sys", "Logos/Anzel/Anzel2.bmp"},
                            {"C:/Windows/Logos.sys", "Logos/Tavi/Tavi3.bmp"}};
    QTest::newRow("the last install for a screen wins")
        << Setup::OriginalScreens << QStringList{"Command7", "Command10"} << QList<Answer>{} << QStringList{}
        << FileExpectations{{"C:/Logo.sys", "Logos/Tavi/Tavi.bmp"}};
    QTest::newRow("backup with the three screens present")
        << Setup::OriginalScreens << QStringList{"Command13"} << yesOk
        << QStringList{backupQuestion, "Successfully backed up files!"}
        << FileExpectations{{"Logos/Backup/Logo.bak", "original Logo.sys"},
                            {"Logos/Backup/Logow.bak", "original Logow.sys"},
                            {"Logos/Backup/Logos.bak", "original Logos.sys"}};
    // Logo.sys is copied first, so its absence raises error 53 before any backup file is written.
    QTest::newRow("backup without C:\\Logo.sys saves nothing")
        << Setup::NoLogoSys << QStringList{"Command13"} << yesOk << QStringList{backupQuestion, "Run-time error '53'"}
        << FileExpectations{{"Logos/Backup/Logo.bak", "absent"},
                            {"Logos/Backup/Logow.bak", "absent"},
                            {"Logos/Backup/Logos.bak", "absent"}};
    QTest::newRow("restore before any backup restores nothing")
        << Setup::OriginalScreens << QStringList{"Command14"} << yesOk << QStringList{restoreQuestion, "Run-time error '53'"}
        << FileExpectations{{"C:/Logo.sys", "original Logo.sys"}, {"C:/Windows/Logow.sys", "original Logow.sys"}};
    QTest::newRow("No to the backup question copies nothing")
        << Setup::OriginalScreens << QStringList{"Command13"} << QList<Answer>{Answer::No} << QStringList{backupQuestion}
        << FileExpectations{{"Logos/Backup/Logo.bak", "absent"}};
    QTest::newRow("No to the restore question copies nothing")
        << Setup::Backups << QStringList{"Command14"} << QList<Answer>{Answer::No} << QStringList{restoreQuestion}
        << FileExpectations{{"C:/Logo.sys", "original Logo.sys"}};
    // The first three GO! clicks install the top set, the backup saves it, the next three install
    // the bottom set, and the restore brings the top set back.
    QTest::newRow("install, backup, install, restore brings back the installed screens")
        << Setup::OriginalScreens
        << QStringList{"Command7", "Command8", "Command9", "Command13", "Command10", "Command11", "Command12", "Command14"}
        << QList<Answer>{Answer::Yes, Answer::Ok, Answer::Yes, Answer::Ok}
        << QStringList{backupQuestion, "Successfully backed up files!", restoreQuestion, "Successfuly restored files"}
        << FileExpectations{{"C:/Logo.sys", "Logos/Anzel/Anzel.bmp"},
                            {"C:/Windows/Logow.sys", "Logos/Anzel/Anzel2.bmp"},
                            {"C:/Windows/Logos.sys", "Logos/Anzel/Anzel3.bmp"}};
    // Logo.sys lies on C: outside the read-only folder, so the first copy succeeds and the second,
    // into the Windows folder, fails with error 70.
    QTest::newRow("a read-only Windows folder stops the restore at its second copy")
        << Setup::ReadOnlyWindows << QStringList{"Command14"} << yesOk << QStringList{restoreQuestion, "Run-time error '70'"}
        << FileExpectations{{"C:/Logo.sys", "saved Logo.bak"},
                            {"C:/Windows/Logow.sys", "original Logow.sys"},
                            {"C:/Windows/Logos.sys", "original Logos.sys"}};
    // Command8 targets C:\Windows\Logow.sys; with no Windows folder it fails with error 76, and
    // the folder must not be created.
    QTest::newRow("a prefix without a Windows folder: path not found")
        << Setup::NoWindowsFolder << QStringList{"Command8"} << QList<Answer>{Answer::Ok}
        << QStringList{"Run-time error '76'"} << FileExpectations{{"C:/Windows", "absent"}};
    QTest::newRow("a missing bitmap leaves the screen as it was")
        << Setup::MissingSource << QStringList{"Command7"} << QList<Answer>{Answer::Ok}
        << QStringList{"Run-time error '53'"} << FileExpectations{{"C:/Logo.sys", "original Logo.sys"}};
}

void TestLogoScreens::buttonScripts()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, clicks);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, messages);
    QFETCH(FileExpectations, files);

    // Without a Windows folder there is nowhere to put the original screens, so that setup writes
    // none.
    Machine machine(setup != Setup::NoWindowsFolder);
    if (setup != Setup::Fresh && setup != Setup::NoWindowsFolder)
        machine.putOriginalScreens(setup != Setup::NoLogoSys);
    if (setup == Setup::Backups || setup == Setup::ReadOnlyWindows)
        machine.putBackups();
    if (setup == Setup::MissingSource)
        QVERIFY(QFile::remove(machine.app("Logos/Anzel/Anzel.bmp")));
    if (setup == Setup::ReadOnlyWindows) {
        // Without a private namespace the mount is not attempted, and the row fails with the
        // recorded reason.
        QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
        QString why;
        QVERIFY2(machine.makeWindowsFolderReadOnly(&why), qPrintable(why));
    }

    // The answers are used in order, one per box.
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(answers));
    logos::LogoScreensWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    for (const QString& name : clicks)
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);

    const QStringList asked = boxes->texts();
    QCOMPARE(asked.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(asked[i].startsWith(messages[i]), qPrintable(asked[i]));
    for (const platform::MessageRequest& box : boxes->asked()) {
        QCOMPARE(box.title, "Trelvane Audio Player");
        // Icons are checked only for Yes/No questions and for messages starting with "Success";
        // other boxes' icons are left unchecked.
        const bool question = box.buttons == platform::Buttons::YesNo;
        if (question)
            QCOMPARE(box.icon, platform::Icon::Question);
        else if (box.text.startsWith("Success"))
            QCOMPARE(box.icon, platform::Icon::None);
    }
    // Every scripted answer must have been used, so a row cannot pass with fewer boxes than it
    // planned.
    QCOMPARE(boxes->unanswered(), 0);

    for (const auto& [where, tag] : files) {
        const QString path = hostPathOf(machine, where);
        if (tag == "absent")
            QVERIFY2(!QFileInfo::exists(path), qPrintable(where + " exists"));
        else
            QVERIFY2(readFile(path) == expectedContent(tag), qPrintable(where + " does not hold " + tag));
    }
    // No dot-file may remain in either tree after the clicks.
    QCOMPARE(machine.leftovers(), QStringList{});
}

void TestLogoScreens::previewsShowTheSamples()
{
    Machine machine;
    logos::LogoScreensWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Preview button k must show samples[k - 1], so Command4 shows Tavi.bmp.
    const char* samples[] = {"Anzel", "Anzel2", "Anzel3", "Tavi", "Tavi2", "Tavi3"};
    for (int k = 1; k <= 6; ++k) {
        QTest::mouseClick(window.findChild<QPushButton*>(QString("Command%1").arg(k)), Qt::LeftButton);
        const QImage sample = QImage(machine.app(QString("Logos/Sample/%1.bmp").arg(samples[k - 1])))
                                  .convertToFormat(QImage::Format_RGB32);
        QVERIFY(!sample.isNull());
        const QImage shown = window.findChild<kit::PictureBox*>(QString("Picture%1").arg(k))->image();
        // At its own size from the top-left, clipped by the box, black around it.
        QCOMPARE(shown.size(), QSize(125, 101));
        // Only the overlap is compared; a sample 200 pixels wide would be compared over its first
        // 125 columns only.
        const QSize visible = sample.size().boundedTo(shown.size());
        QCOMPARE(shown.copy(QRect(QPoint(), visible)), sample.copy(QRect(QPoint(), visible)));
        // The top-right pixel can be checked for black only when the sample is narrower than the
        // box.
        if (sample.width() < shown.width())
            QCOMPARE(shown.pixelColor(shown.width() - 1, 0), QColor(Qt::black));
    }
    // The same preview again shows the same picture; boxes are independent.
    const QImage before = window.findChild<kit::PictureBox*>("Picture2")->image();
    QTest::mouseClick(window.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QCOMPARE(window.findChild<kit::PictureBox*>("Picture2")->image(), before);
    QVERIFY(window.findChild<kit::PictureBox*>("Picture2")->image() !=
            window.findChild<kit::PictureBox*>("Picture5")->image());
}

void TestLogoScreens::missingSampleIsReportedAndTheBoxKept()
{
    Machine machine;
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    logos::LogoScreensWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::mouseClick(window.findChild<QPushButton*>("Command3"), Qt::LeftButton);
    const QImage shown = window.findChild<kit::PictureBox*>("Picture3")->image();
    // The sample is spoiled after the first preview, so the second click must report it and keep
    // the picture from the first.
    writeFile(machine.app("Logos/Sample/Anzel3.bmp"), "not a picture");
    QTest::mouseClick(window.findChild<QPushButton*>("Command3"), Qt::LeftButton);
    QCOMPARE(boxes->asked().size(), 1);
    QVERIFY2(boxes->texts().first().contains("Invalid picture"), qPrintable(boxes->texts().first()));
    QCOMPARE(window.findChild<kit::PictureBox*>("Picture3")->image(), shown);
}

void TestLogoScreens::reopeningShowsEmptyBoxes()
{
    Machine machine;
    auto form = loadedMainWindow();
    QAction* startshut = form->action("Startshut");
    QCOMPARE(startshut->text(), "&Start Up/Shut Down Screens...");
    QCOMPARE(startshut->shortcut(), QKeySequence("Ctrl+S"));

    startshut->trigger();
    // The QPointer becomes null once the window is deleted, which the later check relies on.
    QPointer<QWidget> first = kit::WindowRegistry::instance().find("frmStartup");
    QVERIFY(first);
    startshut->trigger();
    // A second trigger while the window is open reuses it rather than making another.
    QCOMPARE(kit::WindowRegistry::instance().find("frmStartup"), first.data());
    for (int k = 1; k <= 6; ++k)
        QTest::mouseClick(first->findChild<QPushButton*>(QString("Command%1").arg(k)), Qt::LeftButton);
    // At least Picture1 must have changed, so the later black boxes cannot come from previews that
    // never loaded.
    QVERIFY(first->findChild<kit::PictureBox*>("Picture1")->image().pixelColor(10, 10) != QColor(Qt::black));

    first->close();
    // Deletion after close happens later in the event loop, so the check is polled.
    QTRY_VERIFY2(first.isNull(), "closing unloads the window");
    startshut->trigger();
    QWidget* fresh = kit::WindowRegistry::instance().find("frmStartup");
    QVERIFY(fresh);
    for (int k = 1; k <= 6; ++k) {
        const QImage box = fresh->findChild<kit::PictureBox*>(QString("Picture%1").arg(k))->image();
        // Two points in each box must be black, showing that the new window kept none of the
        // earlier previews.
        QCOMPARE(box.pixelColor(10, 10), QColor(Qt::black));
        QCOMPARE(box.pixelColor(100, 80), QColor(Qt::black));
    }
    // Closing the window lets it go, as closing unloaded the first one, so it does not outlive the
    // test.
    fresh->close();
}

int main(int argc, char* argv[])
{
    // Before any thread starts: the read-only mount lives and dies with this process.
    privatemounts::enterPrivateMountNamespace(&g_namespaceProblem);
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
    app::prepareToolkit();
    TestLogoScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_logoscreens.moc"
