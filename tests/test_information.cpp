/*
 * Tests the About window, its System Info launcher and registry reading, and the Help window. For
 * each test, Prefix points WINEPREFIX at a temporary folder and writes a system.reg there. Where
 * asked, it also puts a shell script at the tool's path, which leaves a marker file when run;
 * GetKeyValue and the launcher are checked against those files. CountingProgramStarter wraps the
 * real starter, so a test can tell how many starts were asked for, while the marker shows whether
 * a program actually ran. The other tests compare the About and Help layouts, the credits' scroll
 * sequence, and the rule of one window per menu item kept through the window registry.
 */
#include "app/Form1.h"
#include "info/AboutWindow.h"
#include "info/HelpWindow.h"
#include "info/SystemInformation.h"
#include "kit/GraphicButton.h"
#include "kit/PictureBox.h"
#include "kit/WindowRegistry.h"
#include "platform/ProgramStarter.h"
#include "platform/Services.h"
#include "platform/WindowsRegistry.h"
#include "resources/Artwork.h"
#include "support/LayoutCheck.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

using platform::Answer;

namespace {

// Section headers as system.reg holds them, each backslash in the key path doubled.
const QByteArray toolKey = "[Software\\\\Microsoft\\\\Shared Tools\\\\MSINFO] 1700000000\n";
const QByteArray folderKey = "[Software\\\\Microsoft\\\\Shared Tools Location] 1700000000\n";
// The Windows form of the folder that installTool fills under the prefix's drive_c.
const QString toolFolder = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
const QString unavailable = "System Information Is Unavailable At This Time";

QByteArray regString(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled, as system.reg requires inside quoted strings; every text passed
    // here is ASCII, so toLatin1 keeps it byte for byte.
    escaped.replace("\\", "\\\\");
    return "\"" + escaped.toLatin1() + "\"";
}

// A REG_SZ as hex(1): UTF-16 bytes, with or without the final zero.
QByteArray regHexString(const QString& text, bool withFinalZero)
{
    QStringList bytes;
    for (QChar c : text + (withFinalZero ? QString(QChar(0)) : QString()))
        bytes << QString::asprintf("%02x,%02x", c.unicode() & 0xff, c.unicode() >> 8);
    return "hex(1):" + bytes.join(',').toLatin1();
}

// A Wine prefix with a system.reg and, where asked, a stand-in System
// Information tool: a script that writes its marker file when it runs.
class Prefix final {
public:
    // WINEPREFIX is set for the object's life and unset afterwards, so a second Prefix inside the
    // first would leave it unset early.
    Prefix() { qputenv("WINEPREFIX", m_dir.path().toLocal8Bit()); }
    ~Prefix() { qunsetenv("WINEPREFIX"); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString marker() const { return path("tool-ran"); }

    void writeRegistry(const QByteArray& body)
    {
        QFile file(path("system.reg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Fixed header lines come before the body, which supplies the keys and values.
        file.write("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n" + body);
    }
    void installTool(const QString& name = "msinfo32.exe")
    {
        const QString folder = path("drive_c/Program Files/Common Files/Microsoft Shared/MSInfo");
        QDir().mkpath(folder);
        QFile tool(folder + "/" + name);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // The script runs directly thanks to its #! line and the execute bits set below, and its
        // only effect is writing the marker.
        tool.write("#!/bin/sh\necho ran > '" + marker().toLocal8Bit() + "'\n");
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    void makeFolderNamedLikeTheTool()
    {
        // A folder sits at the tool's path; the row using it expects no start, so the launcher
        // must not take a folder for the tool.
        QDir().mkpath(path("drive_c/Program Files/Common Files/Microsoft Shared/MSInfo/MSINFO32.EXE"));
    }

private:
    QTemporaryDir m_dir;
};

enum class Tool { None, Installed, FolderOfThatName };

// Hands each start on to the real starter, and counts those that started
// a program: one that failed, or was never asked for, cannot run later.
class CountingProgramStarter final : public platform::ProgramStarter {
public:
    explicit CountingProgramStarter(platform::ProgramStarter& real) : m_real(real) {}
    void start(const QString& commandLine, platform::WindowStyle style) override
    {
        // m_started rises on every call, after the real starter returns, whatever that start did.
        m_real.start(commandLine, style);
        ++m_started;
    }
    int started() const { return m_started; }

private:
    platform::ProgramStarter& m_real;
    int m_started = 0;
};

} // namespace

Q_DECLARE_METATYPE(Tool)

class TestInformation final : public QObject {
    Q_OBJECT
private slots:
    void getKeyValue_data();
    void getKeyValue();
    void launcher_data();
    void launcher();
    void readOnlyRegistryServesAnOrdinaryUser();
    void aboutBoxAfterLoad();
    void creditsCycleIn334Ticks();
    void aboutSeparatorAndCreditsAsDrawn();
    void enterAndEscClose_data();
    void enterAndEscClose();
    void aboutMenuOpensOneAndStartsAfresh();
    void helpWindow();
};

void TestInformation::getKeyValue_data()
{
    QTest::addColumn<QByteArray>("valueLine"); // under the tool's key, as "PATH"
    QTest::addColumn<qint32>("root");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");

    // 1023 characters plus the final zero make 1024 bytes, the most that is read; 1024 characters
    // make 1025, and the value then counts as absent.
    const QString longest(1023, 'a'), tooLong(1024, 'a');
    const qint32 machine = info::HKEY_LOCAL_MACHINE;
    QTest::newRow("a string") << "\"PATH\"=" + regString("C:\\x\\msinfo32.exe") << machine << true << "C:\\x\\msinfo32.exe";
    QTest::newRow("1,024 bytes with the final zero are read") << "\"PATH\"=" + regString(longest) << machine << true << longest;
    QTest::newRow("1,025 bytes count as absent") << "\"PATH\"=" + regString(tooLong) << machine << false << "";
    QTest::newRow("with its final zero") << "\"PATH\"=" + regHexString("C:\\t.exe", true) << machine << true << "C:\\t.exe";
    QTest::newRow("without a final zero") << "\"PATH\"=" + regHexString("C:\\t.exe", false) << machine << true << "C:\\t.exe";
    // A raw non-ASCII byte in the file is decoded through the ANSI code page; the expected text is
    // written in UTF-8 to compare with.
    QTest::newRow("beyond ASCII, in the ANSI code page") << QByteArray("\"PATH\"=\"C:\\\\J\\xe4ger\"") << machine << true
                                                         << QString::fromUtf8("C:\\Jäger");
    // A DWORD's bytes from the last to the first; its final zero byte goes
    // first, as every type's does.
    QTest::newRow("a DWORD") << QByteArray("\"PATH\"=dword:12345678") << machine << true << "&h12345678";
    QTest::newRow("a small DWORD") << QByteArray("\"PATH\"=dword:00000007") << machine << true << "&h007";
    // A binary value is found, so the result is true, yet no text comes back.
    QTest::newRow("a binary value is read but gives no text") << QByteArray("\"PATH\"=hex:43,3a,5c,00") << machine << true << "";
    QTest::newRow("a missing value") << QByteArray("\"Other\"=\"x\"") << machine << false << "";
    // Only HKEY_LOCAL_MACHINE's keys are in system.reg, so the same key under another root is not
    // found.
    QTest::newRow("another root") << "\"PATH\"=" + regString("C:\\x") << qint32(0x80000001) << false << "";
}

void TestInformation::getKeyValue()
{
    QFETCH(QByteArray, valueLine);
    QFETCH(qint32, root);
    QFETCH(bool, read);
    QFETCH(QString, text);

    Prefix prefix;
    prefix.writeRegistry(toolKey + valueLine + "\n");
    QString valueText;
    // valueText starts empty and must stay empty whenever the row expects no text.
    const bool result = info::GetKeyValue(platform::WindowsRegistry(), root,
                                          "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", valueText);
    QCOMPARE(result, read);
    QCOMPARE(valueText, text);
}

void TestInformation::launcher_data()
{
    QTest::addColumn<QByteArray>("registry");
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("started");

    // Location 1 is the tool key's PATH value, naming the program itself; location 2 is the folder
    // key's MSINFO value, naming its folder.
    const QByteArray toolPath = regString(toolFolder + "\\MSINFO32.EXE");
    const QByteArray folder = folderKey + "\"MSINFO\"=" + regString(toolFolder) + "\n";
    QTest::newRow("location 1") << toolKey + "\"PATH\"=" + toolPath + "\n" << Tool::Installed << true;
    QTest::newRow("location 1 naming a missing file is started and fails")
        << toolKey + "\"PATH\"=" + toolPath + "\n" + folder << Tool::None << false;
    QTest::newRow("location 2 with the tool") << folder << Tool::Installed << true;
    QTest::newRow("location 2 without it") << folder << Tool::None << false;
    QTest::newRow("location 2 with a folder called MSINFO32.EXE") << folder << Tool::FolderOfThatName << false;
    QTest::newRow("neither location") << QByteArray("[Software\\\\Other] 1\n") << Tool::Installed << false;
    // A 1023-character path is read in full, names no file, and the launcher does not fall back to
    // location 2, although the tool is installed there.
    QTest::newRow("a 1,024-byte location 1 is read, names nothing and fails")
        << toolKey + "\"PATH\"=" + regString(QString(1023, 'x')) + "\n" + folder << Tool::Installed << false;
    // At 1025 bytes location 1 is ignored, and location 2 finds the installed tool.
    QTest::newRow("a 1,025-byte location 1 counts as absent")
        << toolKey + "\"PATH\"=" + regString(QString(1024, 'x')) + "\n" + folder << Tool::Installed << true;
    QTest::newRow("location 1 without its final zero")
        << toolKey + "\"PATH\"=" + regHexString(toolFolder + "\\MSINFO32.EXE", false) + "\n" << Tool::Installed << true;
    QTest::newRow("a DWORD location 1 gives no path")
        << toolKey + "\"PATH\"=dword:00000007\n" + folder << Tool::Installed << false;
    QTest::newRow("a DWORD location 2 gives no folder")
        << folderKey + "\"MSINFO\"=dword:00000007\n" << Tool::Installed << false;
    // The binary value is read as an empty path, and, as with the 1,024-byte path, location 2 is
    // not tried.
    QTest::newRow("a binary location 1 is read as an empty path")
        << toolKey + "\"PATH\"=hex:43,3a,5c,00\n" + folder << Tool::Installed << false;
    // The replace breaks the hex list onto an indented second line after a trailing backslash, so
    // the reader must join continued lines.
    QTest::newRow("a long location 1 over several lines")
        << toolKey + "\"PATH\"=" + regHexString(toolFolder + "\\MSINFO32.EXE", true).replace(",5c,00,", ",5c,00,\\\n  ") + "\n"
        << Tool::Installed << true;
    QTest::newRow("a malformed system.reg") << QByteArray() << Tool::Installed << false;
}

void TestInformation::launcher()
{
    QFETCH(QByteArray, registry);
    QFETCH(Tool, tool);
    QFETCH(bool, started);

    Prefix prefix;
    // The empty registry row stands for a system.reg that does not parse: the file gets a header
    // that is not the registry's and an unterminated string.
    if (registry.isEmpty()) {
        QFile file(prefix.path("system.reg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n[Software\\\\Microsoft\\\\Shared Tools\\\\MSINFO]\n\"PATH\"=\"");
    } else {
        prefix.writeRegistry(registry);
    }
    if (tool == Tool::Installed)
        prefix.installTool();
    if (tool == Tool::FolderOfThatName)
        prefix.makeFolderNamedLikeTheTool();

    // A box answer is scripted only when the launch should fail; a started launch must show no box
    // at all.
    ServiceSwap<ScriptedMessageBox> boxes(
        std::make_unique<ScriptedMessageBox>(started ? QList<Answer>{} : QList<Answer>{Answer::Ok}));
    // The wrapper is built around the starter the services hold before the swap puts the wrapper
    // in its place.
    ServiceSwap<CountingProgramStarter> starter(
        std::make_unique<CountingProgramStarter>(platform::Services::instance().programStarter()));
    info::AboutWindow about;
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    QTest::mouseClick(about.findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);

    if (started) {
        // The script may run after the click returns, so the marker is awaited.
        QTRY_VERIFY2(QFileInfo::exists(prefix.marker()), "the tool was started");
        QCOMPARE(starter->started(), 1);
        QVERIFY(boxes->asked().isEmpty());
    } else {
        QCOMPARE(boxes->texts(), QStringList{unavailable});
        const platform::MessageRequest& box = boxes->asked().first();
        QCOMPARE(box.buttons, platform::Buttons::Ok);
        QCOMPARE(box.icon, platform::Icon::None);
        QCOMPARE(box.title, "Trelvane Audio Player");
        QCOMPARE(starter->started(), 0);
        QVERIFY2(!QFileInfo::exists(prefix.marker()), "nothing was started");
    }
    QVERIFY2(about.isVisible(), "the About window stays open");
}

void TestInformation::readOnlyRegistryServesAnOrdinaryUser()
{
    if (::geteuid() == 0) {
        // Root may write any file; the case is only real for an ordinary
        // user, so this test runs itself again as one.
        // The checkout may lie in a folder only root can enter, so the
        // ordinary user runs a copy of this test from a folder of its own.
        QTemporaryDir reachable;
        QVERIFY(reachable.isValid());
        const auto everyoneMayRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(reachable.path(), everyoneMayRun));
        const QString copy = reachable.filePath("test_information");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(QFile::setPermissions(copy, everyoneMayRun));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(reachable.path());
        // setpriv runs the copy with user and group 65534 and no supplementary groups, and the
        // argument limits it to this one test function.
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", copy,
                                "readOnlyRegistryServesAnOrdinaryUser"});
        QVERIFY2(child.waitForFinished(60000), "the test as an ordinary user ended");
        // The child's merged output becomes the failure message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
        return;
    }
    Prefix prefix;
    prefix.writeRegistry(toolKey + "\"PATH\"=" + regString(toolFolder + "\\MSINFO32.EXE") + "\n");
    prefix.installTool();
    QFile registry(prefix.path("system.reg"));
    // The registry becomes read-only for everyone, and the next line confirms this user cannot
    // open it for writing.
    QVERIFY(registry.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY2(!QFile(prefix.path("system.reg")).open(QIODevice::ReadWrite), "the user may not write the registry");

    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>());
    // StartSysInfo is called directly, without the About window, and must still start the tool
    // from a registry it cannot write.
    info::StartSysInfo(platform::WindowsRegistry());
    QTRY_VERIFY2(QFileInfo::exists(prefix.marker()), "the tool was started");
}

void TestInformation::aboutBoxAfterLoad()
{
    info::AboutWindow about;
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(about.objectName(), "frmAbout");
    QCOMPARE(about.windowTitle(), "About Trelvane Audio Player");
    QCOMPARE(about.client()->size(), QSize(383, 287));
    QCOMPARE(about.findChild<QLabel*>("lblTitle")->text(), "Trelvane Audio Player");
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(), "Version 1.30.0");

    // Each expected widget is named with its position, size and any colours, font or caption; an
    // empty result means every one matched.
    const QStringList differences = layoutDifferences(
        &about, {
                    kit::label("lblTitle", 1440, 120, 2805, 360).fore(QColor(255, 255, 0)).font("MS Sans Serif", 12, true),
                    kit::label("lblVersion", 2160, 480, 1245, 225).fore(QColor(255, 255, 0)).font("MS Sans Serif", 8.25, true),
                    kit::pictureBox("Picture1", 840, 960, 3855, 975).back(Qt::black),
                    kit::textBox("Text1", 240, 0, 3495, 6000).in("Picture1").fore(QColor(0, 255, 0)).back(Qt::black),
                    kit::scrollBar("VScroll1", 0, 0, 255, 3615).in("Picture1"),
                    kit::line("Line1(0)", 0, 2640, 5760, 2640),
                    kit::line("Line1(1)", 0, 2640, 5760, 2640),
                    kit::button("cmdOK", 4320, 3000, 1260, 345).caption("OK"),
                    kit::button("cmdSysInfo", 4320, 3480, 1245, 345).caption("&System Info..."),
                    kit::label("lblDisclaimer", 240, 3000, 3870, 945).fore(Qt::white).font("MS Sans Serif", 8.25, true),
                });
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    QVERIFY(about.findChild<QLabel*>("lblDisclaimer")->text().contains("2001"));
    QVERIFY(about.findChild<QScrollBar*>("VScroll1")->isHidden());
    // Only the two buttons take focus by Tab.
    QCOMPARE(tabOrder(&about), (QStringList{"cmdOK", "cmdSysInfo"}));

    // The credits: entries on lines of their own, CR LF between them.
    const QString credits = info::creditsText();
    const QStringList lines = credits.split("\r\n");
    // The first four lines are the title, a blank line, the version and another blank line.
    QCOMPARE(lines.mid(0, 4), (QStringList{"Trelvane Audio Player", "", "Version 1.30", ""}));
    for (const char* entry : {"Programming & Designed by : ", "Company : ", "Website : ", "E-Mail : "})
        QVERIFY2(lines.filter(QRegularExpression(QString("^") + QRegularExpression::escape(entry) + ".+")).size() == 1, entry);
    QVERIFY(lines.last().contains("2001"));
    // No bare LF: every line feed follows a carriage return.
    QVERIFY(!credits.contains(QRegularExpression("[^\r]\n")));
    auto* text = about.findChild<QPlainTextEdit*>("Text1");
    // The text box shows the same credits with CR LF turned into LF, as QPlainTextEdit holds line
    // breaks.
    QCOMPARE(text->toPlainText(), QString(credits).replace("\r\n", "\n"));
    QCOMPARE(text->y(), 0);

    // The pointer over the credits is the blank one.
    const QCursor pointer = text->viewport()->cursor();
    // The cursor is built from a bitmap, and its image matches the blank cursor asset.
    QCOMPARE(pointer.shape(), Qt::BitmapCursor);
    QCOMPARE(pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             resources::assetImage("curBlank").convertToFormat(QImage::Format_ARGB32));
}

void TestInformation::aboutSeparatorAndCreditsAsDrawn()
{
    info::AboutWindow about;
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // The separator at row 176: grey on it, white on the row below, the
    // etched rule of a classic dialog, across the whole window.
    const QImage shown = about.client()->grab().toImage();
    for (int x : {0, 100, 200, shown.width() - 1}) {
        // Sampling four columns across the width, including the last, checks that the rule spans
        // the whole window.
        QCOMPARE(QColor(shown.pixel(x, 176)), QColor(128, 128, 128));
        QCOMPARE(QColor(shown.pixel(x, 177)), QColor(Qt::white));
    }

    // The credits lie within the box's border, 16 pixels in from it: the
    // border looks the same with them and without them, wherever they stand.
    auto* box = about.findChild<kit::PictureBox*>("Picture1");
    auto* credits = about.findChild<QPlainTextEdit*>("Text1");
    const int border = box->borderWidth();
    QCOMPARE(border, 2);
    // The credits sit 16 pixels right of the border's inner edge and flush with its top.
    QCOMPARE(credits->mapTo(box, QPoint()), QPoint(border + 16, border));
    // ring collects the two outermost rows and columns on every side, the width of the border.
    const auto ring = [&] {
        const QImage image = box->grab().toImage();
        QList<QRgb> pixels;
        for (int x = 0; x < image.width(); ++x)
            for (int y : {0, 1, image.height() - 2, image.height() - 1})
                pixels << image.pixel(x, y);
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, 1, image.width() - 2, image.width() - 1})
                pixels << image.pixel(x, y);
        return pixels;
    };
    // The bare border is sampled with the credits hidden; moving them to the top, above it or
    // below must not change a pixel of it.
    credits->hide();
    const QList<QRgb> bare = ring();
    credits->show();
    for (int top : {0, -20, 40}) {
        credits->move(credits->x(), top);
        QVERIFY2(ring() == bare, qPrintable(QString("the credits at %1 cover the border").arg(top)));
    }
}

void TestInformation::creditsCycleIn334Ticks()
{
    info::AboutWindow about;
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* position = about.findChild<QScrollBar*>("VScroll1");
    auto* text = about.findChild<QPlainTextEdit*>("Text1");
    // The range runs from -6000 to 673, and the credits start at the top value 673.
    QCOMPARE(position->maximum(), 673);
    QCOMPARE(position->minimum(), -6000);
    QCOMPARE(position->value(), 673);
    QCOMPARE(about.findChild<QTimer*>("Timer2")->interval(), 55);

    QList<int> values;
    for (int tick = 1; tick <= 334; ++tick) {
        about.scrollCredits();
        values << position->value();
        // The text's y is the scroll value divided by 15 and rounded: 653 / 15 = 43.53, which
        // gives 44.
        QCOMPARE(text->y(), qRound(position->value() / 15.0));
    }
    QCOMPARE(values.first(), 653);
    // Each tick takes 20 off, so tick 333 reaches 673 - 20 * 333 = -5987; one more step would pass
    // -6000, so tick 334 wraps back to 673.
    QCOMPARE(values[332], -5987);
    QCOMPARE(values[333], 673);
    for (int i = 1; i < 333; ++i)
        QCOMPARE(values[i], values[i - 1] - 20);
    about.scrollCredits();
    // After the wrap the cycle starts again with 653.
    QCOMPARE(position->value(), 653);
}

void TestInformation::enterAndEscClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestInformation::enterAndEscClose()
{
    QFETCH(int, key);
    // The window is made on the heap so a key can close and delete it; the QPointer shows the
    // deletion.
    auto* about = new info::AboutWindow;
    QPointer<QWidget> alive(about);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTest::keyClick(about, Qt::Key(key));
    QTRY_VERIFY2(alive.isNull(), "the About window is unloaded");
}

void TestInformation::aboutMenuOpensOneAndStartsAfresh()
{
    auto form = loadedMainWindow();
    QAction* menu = form->action("Sound3");
    QCOMPARE(menu->text(), "Trelvane Audio &Player");
    QCOMPARE(menu->shortcut(), QKeySequence("Ctrl+P"));
    menu->trigger();
    QPointer<QWidget> first = kit::WindowRegistry::instance().find("frmAbout");
    QVERIFY(first);
    auto* about = qobject_cast<info::AboutWindow*>(first.data());
    about->scrollCredits();
    about->scrollCredits();
    menu->trigger();
    // A second trigger while the window is open finds the same window instead of making a new one.
    QCOMPARE(kit::WindowRegistry::instance().find("frmAbout"), first.data());

    QTest::mouseClick(first->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QTRY_VERIFY2(first.isNull(), "OK unloads the window");
    menu->trigger();
    QWidget* fresh = kit::WindowRegistry::instance().find("frmAbout");
    QVERIFY(fresh);
    // The fresh window starts at the top again, although the old one had scrolled two ticks.
    QCOMPARE(fresh->findChild<QScrollBar*>("VScroll1")->value(), 673);
    QCOMPARE(fresh->findChild<QPlainTextEdit*>("Text1")->y(), 0);
    fresh->close();
}

void TestInformation::helpWindow()
{
    auto form = loadedMainWindow();
    QAction* menu = form->action("Functions");
    QCOMPARE(menu->text(), "Audio Player Functi&ons");
    QCOMPARE(menu->shortcut(), QKeySequence("Ctrl+O"));
    menu->trigger();
    menu->trigger();
    QPointer<QWidget> help = kit::WindowRegistry::instance().find("frmHelp");
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), "Trelvane Audio Player Help");
    QCOMPARE(qobject_cast<kit::ClassicWindow*>(help.data())->client()->size(), QSize(265, 276));

    const QStringList differences = layoutDifferences(
        help, {kit::label("Label1", 120, 120, 3735, 3495).fore(QColor(128, 128, 255)).back(Qt::black),
               kit::graphicButton("Command1", 720, 3720, 2535, 375).caption("Close Window").back(QColor(192, 192, 192))});
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    auto* label = help->findChild<QLabel*>("Label1");
    QVERIFY(label->wordWrap());
    QCOMPARE(label->frameShape(), QFrame::Box);
    QCOMPARE(label->text().split('\n'),
             (QStringList{"        Welcome to Trelvane Audio Player Help",
                          "",
                          "TRELVANE AUDIO PLAYER FUNCTIONS:",
                          "",
                          "I<I- Rewinds The Song To The Beginning.",
                          "I>I- Goes To The End Of The Song.",
                          "I>- Plays The Song.",
                          "II- Pauses/Resumes The Song Playing.",
                          "<II- Slow Backwards.",
                          "II>- Slow Forward.",
                          "[ ]- Stops The Song Playing.",
                          "O- Records Over The Song, Using A Microphone.    (Only Works On Wav Files)"}));
    // The Close Window button carries a picture.
    QVERIFY(!help->findChild<kit::GraphicButton*>("Command1")->picture().isNull());

    QTest::mouseClick(help->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTRY_VERIFY2(help.isNull(), "Close Window unloads the window");
    menu->trigger();
    QWidget* again = kit::WindowRegistry::instance().find("frmHelp");
    QVERIFY(again);
    // The reopened window shows helpText(), the same text the first one showed.
    QCOMPARE(again->findChild<QLabel*>("Label1")->text(), info::helpText());
    again->close();
}

TRELVANE_SHELL_TEST_MAIN(TestInformation)
#include "test_information.moc"
