/*
 * Checks that the program refuses special files and outside links in its data places without
 * hanging or stopping. For each test, Machine builds a fresh installation and Wine prefix, makes
 * the installation the current directory and points WINEPREFIX at the prefix, restoring both when
 * it goes. specialFilesAreRefusedAtOnce puts a FIFO, a folder or a link to /dev/zero where the
 * registry, a gallery picture or a logo file should be. It then clicks the button that reads that
 * file and expects exactly one message box with a given error. copiesStayInsideDriveC points drive
 * C's Logo.sys at various targets and checks that a logo install goes through a link only when the
 * link stays inside the drive.
 */
#include "gallery/GallerySet.h"
#include "gallery/GalleryWindow.h"
#include "info/AboutWindow.h"
#include "logos/LogoScreensWindow.h"
#include "support/FileContent.h"
#include "support/FolderCopy.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using platform::Answer;

namespace {

// An installation folder with the shipped pictures and logo sets, the
// current directory for the fixture's life, and a Wine prefix with a Windows
// folder and a registry that names a System Information tool.
class Machine final {
public:
    Machine() : m_oldDirectory(QDir::currentPath())
    {
        copyTree(QStringLiteral(TRELVANE_DATA_DIR "/Pictures"), app("Pictures"));
        copyTree(QStringLiteral(TRELVANE_DATA_DIR "/Logos"), app("Logos"));
        QDir().mkpath(app("Logos/Backup"));
        QDir().mkpath(driveC("windows"));
        // The registry names a tool path, so the About window's System Info button finds a key to
        // look up; the registry case then replaces this file.
        QVERIFY(writeFile(prefix("system.reg"), "WINE REGISTRY Version 2\n\n[Software\\\\Microsoft\\\\Shared Tools\\\\MSINFO] 1\n"
                                        "\"PATH\"=\"C:\\\\msinfo32.exe\"\n"));
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
        QDir::setCurrent(m_app.path());
    }
    ~Machine()
    {
        // The directory is restored in the body, before the temporary folders, which are members,
        // are removed by their own destructors.
        QDir::setCurrent(m_oldDirectory);
        qunsetenv("WINEPREFIX");
    }

    QString app(const QString& relative) const { return m_app.filePath(relative); }
    QString prefix(const QString& relative) const { return m_prefix.filePath(relative); }
    QString driveC(const QString& relative) const { return prefix("drive_c/" + relative); }
    QString outside(const QString& relative) const { return m_outside.filePath(relative); }

private:
    QString m_oldDirectory;
    QTemporaryDir m_app, m_prefix, m_outside;
};

enum class Special { Fifo, Folder, DeviceThroughLink };
enum class Place { Registry, GalleryPicture, LogoSource, LogoSample };

// Puts a special file where a file of the program's is expected.
bool replaceWithSpecial(const QString& path, Special special)
{
    // Any file already there goes first, since mkfifo, mkdir and link all fail on an existing
    // path.
    QFile::remove(path);
    switch (special) {
    case Special::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Special::Folder:
        return QDir().mkdir(path);
    case Special::DeviceThroughLink:
        return QFile::link("/dev/zero", path);
    }
    // Reached only if special holds a value outside the enumerators.
    return false;
}

// Clicks a button and returns what the message boxes said meanwhile. A
// reader that waited on the file would hang here, so an alarm ends the test
// instead of leaving it to wait for ever.
QStringList clickAndListen(QWidget* window, const QString& button)
{
    // One OK answer is scripted for the single box each case expects. SIGALRM's default action
    // ends the process if the click has not returned within 60 seconds, and alarm(0) cancels it
    // once it has.
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    ::alarm(60);
    QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
    ::alarm(0);
    // The swap ends as the function returns, after texts() has been read.
    return boxes->texts();
}

} // namespace

Q_DECLARE_METATYPE(Special)
Q_DECLARE_METATYPE(Place)

class TestHostileFiles final : public QObject {
    Q_OBJECT
private slots:
    void specialFilesAreRefusedAtOnce_data();
    void specialFilesAreRefusedAtOnce();
    void copiesStayInsideDriveC_data();
    void copiesStayInsideDriveC();
};

void TestHostileFiles::specialFilesAreRefusedAtOnce_data()
{
    QTest::addColumn<Special>("special");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("message"); // what the box says, in part

    // The registry case ends in the unavailable message whatever the special file is. A logo
    // source always gives error 75. A picture or logo sample gives 481 for a FIFO or a device and
    // 75 for a folder.
    const QString unavailable = "System Information Is Unavailable At This Time";
    const QString invalidPicture = "Run-time error '481'";
    const QString accessError = "Run-time error '75'";
    const struct {
        const char* name;
        Special special;
        QString pictureMessage;
    } specials[] = {{"a FIFO", Special::Fifo, invalidPicture},
                    {"a folder", Special::Folder, accessError},
                    {"/dev/zero through a link", Special::DeviceThroughLink, invalidPicture}};
    for (const auto& s : specials) {
        QTest::addRow("%s as the registry", s.name) << s.special << Place::Registry << unavailable;
        QTest::addRow("%s as a gallery picture", s.name) << s.special << Place::GalleryPicture << s.pictureMessage;
        QTest::addRow("%s as a logo source", s.name) << s.special << Place::LogoSource << accessError;
        QTest::addRow("%s as a logo sample", s.name) << s.special << Place::LogoSample << s.pictureMessage;
    }
}

void TestHostileFiles::specialFilesAreRefusedAtOnce()
{
    QFETCH(Special, special);
    QFETCH(Place, place);
    QFETCH(QString, message);
    Machine machine;

    QStringList said;
    switch (place) {
    case Place::Registry: {
        QVERIFY(replaceWithSpecial(machine.prefix("system.reg"), special));
        info::AboutWindow about;
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.show();
        said = clickAndListen(&about, "cmdSysInfo");
        break;
    }
    case Place::GalleryPicture: {
        QVERIFY(replaceWithSpecial(machine.app("Pictures/Anzel/Anzel2.vyp"), special));
        gallery::GalleryWindow window(*gallery::GallerySet::byWindow("frmAnzel"));
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        said = clickAndListen(&window, "Command2");
        break;
    }
    case Place::LogoSource:
    case Place::LogoSample: {
        const bool source = place == Place::LogoSource;
        QVERIFY(replaceWithSpecial(machine.app(source ? "Logos/Anzel/Anzel.bmp" : "Logos/Sample/Anzel.bmp"), special));
        logos::LogoScreensWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        said = clickAndListen(&window, source ? "Command7" : "Command1");
        // A refused logo must leave drive C without a Logo.sys.
        QVERIFY2(!QFileInfo::exists(machine.driveC("Logo.sys")), "nothing was installed");
        break;
    }
    }
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(message), qPrintable(said.first()));
    // The program goes on: its event loop still turns.
    bool turned = false;
    // The zero-delay timer fires only once control is back in the event loop, so a click that left
    // the program stuck fails here.
    QTimer::singleShot(0, [&] { turned = true; });
    QTRY_VERIFY(turned);
}

void TestHostileFiles::copiesStayInsideDriveC_data()
{
    QTest::addColumn<QString>("linkTo"); // "outside:" names a file outside the prefix
    QTest::addColumn<bool>("refused");

    // The refused rows point outside the prefix; the dangling one checks that writing through the
    // link would not create a new file there.
    QTest::newRow("a link to a file outside the prefix") << "outside:victim.txt" << true;
    QTest::newRow("a dangling link to a path outside the prefix") << "outside:nothing-here.txt" << true;
    QTest::newRow("a link to a file inside the drive") << "drive:windows/LOGO.SYS" << false;
    QTest::newRow("a dangling link inside the drive") << "drive:windows/new.sys" << false;
}

void TestHostileFiles::copiesStayInsideDriveC()
{
    QFETCH(QString, linkTo);
    QFETCH(bool, refused);
    Machine machine;
    const QString victim = machine.outside("victim.txt");
    QVERIFY(writeFile(victim, "the user's own file"));
    QVERIFY(writeFile(machine.driveC("windows/LOGO.SYS"), "original"));
    // mid(8) and mid(6) strip the "outside:" and "drive:" prefixes.
    const QString target = linkTo.startsWith("outside:") ? machine.outside(linkTo.mid(8)) : machine.driveC(linkTo.mid(6));
    // Whether the target existed is kept, so a refused copy can be shown neither to create it nor
    // to remove it.
    const bool existed = QFileInfo::exists(target);
    const QByteArray before = readFile(target);
    // Logo.sys in drive C becomes a symbolic link to the target, and Command7 later copies a logo
    // to that name.
    QVERIFY(QFile::link(target, machine.driveC("Logo.sys")));

    logos::LogoScreensWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList said = clickAndListen(&window, "Command7");

    if (refused) {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains("Run-time error '75'"), qPrintable(said.first()));
        QCOMPARE(QFileInfo::exists(target), existed);
        QCOMPARE(readFile(target), before);
    } else {
        QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
        QCOMPARE(readFile(target), readFile(machine.app("Logos/Anzel/Anzel.bmp")));
        // Writing through the link changes the target and leaves Logo.sys a link.
        QVERIFY2(QFileInfo(machine.driveC("Logo.sys")).isSymLink(), "the link is kept, written through");
    }
    // Whatever the row, the outside folder must hold only the user's file, unchanged, so nothing
    // new appeared beside it.
    QCOMPARE(readFile(victim), QByteArray("the user's own file"));
    QCOMPARE(QDir(machine.outside("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"victim.txt"});
}

TRELVANE_SHELL_TEST_MAIN(TestHostileFiles)
#include "test_hostilefiles.moc"
