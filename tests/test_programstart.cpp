/*
 * Exercises the layer that runs Windows command lines on the host. WindowsHost maps Windows paths
 * into the Wine prefix named by WINEPREFIX, ProgramLocator searches for bare program names,
 * CommandLine splits a line into candidate readings, and HostProgramStarter starts the result or
 * throws AppError. init gives each test a fresh temporary prefix and current directory and saves
 * PATH and the working directory; cleanup puts them back, so a test that rewrites PATH or creates
 * files cannot affect the next one. The programs started are shell scripts that report back
 * through a marker file, and the test polls for that file.
 */
#include "platform/AppError.h"
#include "platform/ProgramStarter.h"
#include "platform/WindowsHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::AppError;
using platform::ErrorCode;
using platform::HostProgramStarter;
using platform::ProgramLocator;
using platform::WindowsHost;
using platform::WindowStyle;

namespace {

// Creates any missing parent folders, then writes the bytes. With `executable`, it adds execute
// permission for owner, group and others after closing the file, so the starter can run the
// scripts directly.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

} // namespace

// Each test runs in a fresh Wine prefix and a fresh current directory.
class TestProgramStart final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mapsWindowsPaths_data();
    void mapsWindowsPaths();
    void networkPathsAreNoDrivePaths();
    void searchesBareNamesInWindowsOrder_data();
    void searchesBareNamesInWindowsOrder();
    void startsAScriptThatLeavesAMarker();
    void readsUnquotedBlanksAsWindowsDoes_data();
    void readsUnquotedBlanksAsWindowsDoes();
    void noReadingIsLongerThanAWindowsPath();
    void refusesWhatCannotStart_data();
    void refusesWhatCannotStart();

private:
    // Per-test Wine prefix. init replaces it, and the replaced QTemporaryDir removes the previous
    // test's folder.
    std::unique_ptr<QTemporaryDir> m_prefix;
    // Per-test current directory. Relative Windows paths resolve against it, and it is the "cwd"
    // step of the name search.
    std::unique_ptr<QTemporaryDir> m_cwd;
    // Working directory before init, put back by cleanup, because QDir::setCurrent changes it for
    // the whole process.
    QString m_oldCwd;
    // PATH before init. Several tests point PATH at a temporary folder, and cleanup restores the
    // saved value.
    QByteArray m_oldPath;
};

// WINEPREFIX is set before anything is mapped, so the default-constructed helpers in each test
// resolve drives inside this prefix, as the expected paths assume.
void TestProgramStart::init()
{
    m_prefix = std::make_unique<QTemporaryDir>();
    m_cwd = std::make_unique<QTemporaryDir>();
    qputenv("WINEPREFIX", m_prefix->path().toLocal8Bit());
    m_oldCwd = QDir::currentPath();
    m_oldPath = qgetenv("PATH");
    QDir::setCurrent(m_cwd->path());
}

// Undoes init's process-wide changes even when the test failed part way, so later tests see the
// original PATH and working directory.
void TestProgramStart::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    qputenv("PATH", m_oldPath);
    qunsetenv("WINEPREFIX");
}

void TestProgramStart::mapsWindowsPaths_data()
{
    QTest::addColumn<QStringList>("existing"); // below the prefix ("@" for the current directory)
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected");

    QTest::newRow("file in lower case, asked in mixed case")
        << QStringList{"drive_c/windows/logow.sys"} << "C:\\Windows\\Logow.sys"
        << "drive_c/windows/logow.sys";
    QTest::newRow("file in upper case, asked in lower case")
        << QStringList{"drive_c/WINDOWS/CDPLAYER.EXE"} << "c:\\windows\\cdplayer.exe"
        << "drive_c/WINDOWS/CDPLAYER.EXE";
    // Only an existing folder's case is taken from disk. The new file name keeps the spelling
    // asked for, as do folders that do not exist (next row).
    QTest::newRow("new file takes the written case in the matched folder")
        << QStringList{"drive_c/windows/logow.sys"} << "C:\\Windows\\Logos.sys"
        << "drive_c/windows/Logos.sys";
    QTest::newRow("root of drive C") << QStringList{"drive_c/logo.sys"} << "C:\\Logo.sys"
                                     << "drive_c/logo.sys";
    QTest::newRow("missing folders keep their case")
        << QStringList{} << "C:\\NoSuch\\Dir\\x.txt" << "drive_c/NoSuch/Dir/x.txt";
    // Drives other than C: are reached through the prefix's dosdevices folder, with a lower-case
    // drive letter.
    QTest::newRow("other drives through dosdevices")
        << QStringList{} << "D:\\Music\\a.taf" << "dosdevices/d:/Music/a.taf";
    QTest::newRow("relative path against the current directory")
        << QStringList{"@/Pictures/Anzel/Anzel.vyp"} << "pictures\\anzel\\ANZEL.VYP"
        << "@/Pictures/Anzel/Anzel.vyp";
    QTest::newRow("\"..\" at the drive's root stays at the root")
        << QStringList{} << "C:\\..\\..\\..\\etc\\passwd" << "drive_c/etc/passwd";
    QTest::newRow("climbing out of a folder stops at the root")
        << QStringList{"drive_c/windows/logow.sys"} << "C:\\Windows\\..\\..\\x" << "drive_c/x";
    QTest::newRow("\"..\" inside the drive goes up one folder")
        << QStringList{"drive_c/windows/logow.sys"} << "C:\\Windows\\System\\..\\LOGOW.SYS"
        << "drive_c/windows/logow.sys";
    QTest::newRow("mixed separators") << QStringList{"drive_c/windows/logow.sys"} << "C:/Windows\\Logow.sys"
                                      << "drive_c/windows/logow.sys";
    QTest::newRow("relative path matched in upper case on disk")
        << QStringList{"@/pictures/anzel/ANZEL.VYP"} << "Pictures\\Anzel\\Anzel.vyp"
        << "@/pictures/anzel/ANZEL.VYP";
}

void TestProgramStart::mapsWindowsPaths()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);

    // Turns a row's notation into an absolute host path: "@/Pictures/x" becomes the current
    // directory plus "/Pictures/x", and "drive_c/logo.sys" becomes <prefix>/drive_c/logo.sys. The
    // same lambda builds the files and the expected result, so the string comparison is exact,
    // letter case included.
    auto onHost = [&](QString path) {
        return path.startsWith(QLatin1Char('@')) ? m_cwd->path() + path.mid(1)
                                                 : m_prefix->path() + QLatin1Char('/') + path;
    };
    for (const QString& file : existing)
        writeFile(onHost(file), "x");
    QCOMPARE(WindowsHost().toHostPath(windowsPath), onHost(expected));
}

void TestProgramStart::networkPathsAreNoDrivePaths()
{
    for (const QString path : {"\\\\server\\share\\x", "//server/share/x", "\\\\?\\C:\\Logo.sys"}) {
        try {
            const QString mapped = WindowsHost().toHostPath(path);
            QFAIL(qPrintable(path + " was mapped to " + mapped));
        } catch (const AppError& error) {
            QCOMPARE(error.code(), ErrorCode::PathNotFound);
        }
    }
}

void TestProgramStart::searchesBareNamesInWindowsOrder_data()
{
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("winner");

    // Each row lists the folders that get a copy of the program and the one the search must pick.
    // The order is: own folder, current directory, system32, system, Windows folder, then PATH.
    QTest::newRow("own folder first") << QStringList{"own", "cwd", "system32", "windows", "path"} << "own";
    QTest::newRow("then the current directory") << QStringList{"cwd", "system32", "path"} << "cwd";
    QTest::newRow("then system32") << QStringList{"system32", "system", "windows"} << "system32";
    QTest::newRow("then system") << QStringList{"system", "windows", "path"} << "system";
    QTest::newRow("then the Windows folder") << QStringList{"windows", "path"} << "windows";
    QTest::newRow("then PATH") << QStringList{"path"} << "path";
    QTest::newRow("nowhere") << QStringList{} << "";
}

void TestProgramStart::searchesBareNamesInWindowsOrder()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, winner);

    // A name of this test's own, so that the program's own folder (the test
    // binary's) holds nothing else by it.
    const QString name = QStringLiteral("TrelvaneSearchOrder.exe");
    // PATH holds only this empty folder, so no program elsewhere on the host can win the last
    // step.
    QTemporaryDir pathFolder;
    qputenv("PATH", pathFolder.path().toLocal8Bit());
    const QString drive = m_prefix->path() + QStringLiteral("/drive_c/windows");
    const QHash<QString, QString> folders{
        {"own", QCoreApplication::applicationDirPath()},
        {"cwd", m_cwd->path()},
        {"system32", drive + QStringLiteral("/system32")},
        {"system", drive + QStringLiteral("/system")},
        {"windows", drive},
        {"path", pathFolder.path()},
    };
    QStringList made;
    for (const QString& holder : holders) {
        // Different letter cases on disk: the search matches without regard to case.
        const QString file = folders[holder] + QLatin1Char('/') +
                             (holder == QLatin1String("system32") ? name.toUpper() : name);
        writeFile(file, "#!/bin/sh\n", true);
        made += file;
    }
    // The name is asked for in lower case while every copy is written in other letters, so a match
    // shows the search ignores case.
    const QString found = ProgramLocator().locate(QStringLiteral("trelvanesearchorder.exe"));
    // The copies are removed before any check can return early. This matters for the "own" row:
    // the test binary's folder is not temporary and would otherwise keep the file into later rows.
    for (const QString& file : made)
        QFile::remove(file);

    if (winner.isEmpty()) {
        QVERIFY(found.isEmpty());
    } else {
        // Only the containing folder is compared, so the check holds whatever letter case the
        // returned file name has.
        QCOMPARE(QFileInfo(found).absolutePath(), QDir(folders[winner]).absolutePath());
    }
}

void TestProgramStart::startsAScriptThatLeavesAMarker()
{
    // The script writes its working directory to a .part file and then renames it. The marker
    // appears only once it is complete, so the polling check never reads half a line.
    const QString marker = m_cwd->filePath(QStringLiteral("marker.txt"));
    writeFile(m_prefix->path() + QStringLiteral("/drive_c/Windows/Cdplayer.exe"),
              "#!/bin/sh\npwd > \"" + QFile::encodeName(marker) + ".part\"\nmv \"" +
                  QFile::encodeName(marker) + ".part\" \"" + QFile::encodeName(marker) + "\"\n",
              true);

    HostProgramStarter().start(QStringLiteral("C:\\Windows\\Cdplayer.exe"), WindowStyle::Minimized);

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The started program must run in the caller's current directory. The script's pwd output is
    // compared with the directory's canonical path.
    QCOMPARE(QString::fromLocal8Bit(file.readAll()).trimmed(), QDir(m_cwd->path()).canonicalPath());
}

void TestProgramStart::readsUnquotedBlanksAsWindowsDoes_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("programs"); // below drive C:
    QTest::addColumn<QString>("expected");     // what the started script says of itself

    QTest::newRow("a path with blanks, unquoted")
        << "C:\\Program Files\\Common Files\\MSInfo\\msinfo32.exe"
        << QStringList{"Program Files/Common Files/MSInfo/msinfo32.exe"} << "msinfo32.exe";
    // Both "Program" and "Program Files/x.exe" exist. "C:\Program" is the shortest prefix ending
    // at a blank that names a file, so the script Program runs with the arguments "Files\x.exe"
    // and "-a" and echoes "Program Files\x.exe -a".
    QTest::newRow("the shortest reading that names a file wins, the rest are arguments")
        << "C:\\Program Files\\x.exe -a" << QStringList{"Program", "Program Files/x.exe"} << "Program Files\\x.exe -a";
    QTest::newRow("a quoted program has one reading")
        << "\"C:\\Program Files\\x.exe\" -a" << QStringList{"Program", "Program Files/x.exe"} << "x.exe -a";
}

void TestProgramStart::readsUnquotedBlanksAsWindowsDoes()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, programs);
    QFETCH(QString, expected);

    const QString marker = m_cwd->filePath(QStringLiteral("said.txt"));
    // Every program is the same script. It echoes its own file name and its arguments into the
    // marker, through a .part file that is renamed when complete.
    for (const QString& program : programs)
        writeFile(m_prefix->path() + QStringLiteral("/drive_c/") + program,
                  "#!/bin/sh\necho \"$(basename \"$0\")\" \"$@\" > \"" + QFile::encodeName(marker) + ".part\"\nmv \"" +
                      QFile::encodeName(marker) + ".part\" \"" + QFile::encodeName(marker) + "\"\n",
                  true);
    HostProgramStarter().start(commandLine, WindowStyle::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
    QFile file(marker);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString said = QString::fromLocal8Bit(file.readAll()).trimmed();
    QCOMPARE(said, expected);
}

void TestProgramStart::refusesWhatCannotStart_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("file"); // made below the prefix, if any
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expectedError");

    QTest::newRow("missing bare name") << "Update.exe" << "" << QByteArray()
                                       << int(ErrorCode::FileNotFound);
    QTest::newRow("missing Windows folder program") << "C:\\Windows\\Sndvol32.exe" << ""
                                                    << QByteArray() << int(ErrorCode::FileNotFound);
    // A missing file gives FileNotFound. An existing file that cannot be run, whether plain text
    // or the Windows program of the next row with no wine on PATH, gives InvalidCall.
    QTest::newRow("a text file is no program") << "C:\\Windows\\Sndvol32.exe"
                                               << "drive_c/windows/sndvol32.exe"
                                               << QByteArray("just text") << int(ErrorCode::InvalidCall);
    QTest::newRow("a Windows program without wine") << "C:\\Windows\\Sndvol32.exe"
                                                    << "drive_c/windows/sndvol32.exe"
                                                    << QByteArray("MZ\x90\0", 4)
                                                    << int(ErrorCode::InvalidCall);
}

void TestProgramStart::refusesWhatCannotStart()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, expectedError);

    QTemporaryDir emptyPath; // no wine, no stray program of that name
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    if (!file.isEmpty())
        writeFile(m_prefix->path() + QLatin1Char('/') + file, content, true);
    try {
        HostProgramStarter().start(commandLine, WindowStyle::Minimized);
        QFAIL("the start must fail");
    } catch (const AppError& error) {
        // The AppError's number must equal the ErrorCode stored as int in the data column, and
        // concerning() must name something.
        QCOMPARE(error.number(), expectedError);
        QVERIFY(!error.concerning().isEmpty());
    }
}

void TestProgramStart::noReadingIsLongerThanAWindowsPath()
{
    // A line of thousands of blanks: a reading for each blank within the
    // longest path (260 characters), and the whole line.
    const QString line = QString("a ").repeated(5000).trimmed();
    const QList<platform::CommandLine> readings = platform::CommandLine::readings(line);
    QCOMPARE(readings.size(), 131);
    QCOMPARE(readings.at(129).program.size(), 259);
    QCOMPARE(readings.last().program, line);

    // A first word longer than that is still the first reading: the parse.
    const QString longWord = QString(300, 'l') + " a b";
    // The 300-character first word is past the limit, yet it is still returned as the first
    // reading, the same program that parse gives. The only other reading is the whole line, so
    // there are 2.
    const QList<platform::CommandLine> longFirst = platform::CommandLine::readings(longWord);
    QCOMPARE(longFirst.size(), 2);
    QCOMPARE(longFirst.first().program, platform::CommandLine::parse(longWord).program);
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_programstart.moc"
