// The program as a shell or a desktop starts it: what its command line asks
// for, and what it says when there is no display to show it on. It runs as
// a child; none of these cases gets as far as a window.
#include "app/CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// status stays -1 for a crash or a run killed at the timeout; a killed run also leaves out and err
// empty.
struct Outcome {
    int status = -1;
    QByteArray out, err;
};

// Runs the program with the display variables of the machine removed and
// those given set; a child still running after a minute is a failure.
Outcome runProgram(const QStringList& arguments, const QStringList& settings, const QString& runtime)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these leaves the child with no display unless a row sets one, and QT_QPA_PLATFORM
    // and XDG_SESSION_TYPE go too, so the host's own choice cannot steer it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(name);
    // The runtime folder is the test's temporary one, where a Wayland socket name is looked up:
    // WAYLAND_DISPLAY=wayland-dead refers to runtime/wayland-dead.
    environment.insert("XDG_RUNTIME_DIR", runtime);
    for (const QString& setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    program.setProcessEnvironment(environment);
    program.start(TRELVANE_PROGRAM, arguments);
    // On timeout the child is killed and reaped so it does not outlive the test; the empty Outcome
    // then fails every status check.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    // exitCode means something only after a normal exit, so a crash is reported as -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1, program.readAllStandardOutput(),
            program.readAllStandardError()};
}

} // namespace

class TestCommandLine final : public QObject {
    Q_OBJECT
private slots:
    void readsWhatItIsAsked_data();
    void readsWhatItIsAsked();
    void answersHelpAndVersionWithoutADisplay();
    void saysInOneLineThatNoDisplayAnswers_data();
    void saysInOneLineThatNoDisplayAnswers();
};

// Rows show that one file runs, that help wins even with a file, and that an unknown option, Qt's
// -platform option and a second file are all mistakes; the shared-data option sets sharedData and
// is not taken for the file.
void TestCommandLine::readsWhatItIsAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("file"); // relative to the current folder
    QTest::addColumn<QString>("sharedData");
    using Request = app::CommandLine::Request;
    QTest::newRow("nothing") << QStringList{} << int(Request::Run) << "" << "";
    QTest::newRow("a file") << QStringList{"song.mp3"} << int(Request::Run) << "song.mp3" << "";
    QTest::newRow("the system's starter's data, then a file")
        << QStringList{"--shared-data", "/usr/share/trelvane", "Music/clip.avi"} << int(Request::Run)
        << "Music/clip.avi" << "/usr/share/trelvane";
    QTest::newRow("--help") << QStringList{"--help"} << int(Request::Help) << "" << "";
    QTest::newRow("-h, with a file") << QStringList{"-h", "song.mp3"} << int(Request::Help) << "" << "";
    QTest::newRow("--version") << QStringList{"--version"} << int(Request::Version) << "" << "";
    QTest::newRow("an unknown option") << QStringList{"--shuffle"} << int(Request::Mistake) << "" << "";
    QTest::newRow("Qt's own option") << QStringList{"-platform", "xcb"} << int(Request::Mistake) << "" << "";
    QTest::newRow("two files") << QStringList{"a.mp3", "b.mp3"} << int(Request::Mistake) << "" << "";
}

void TestCommandLine::readsWhatItIsAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, request);
    QFETCH(QString, file);
    QFETCH(QString, sharedData);
    // A fixed program path goes first, as on a real command line, so it is never read as the file.
    const app::CommandLine line = app::readCommandLine(QStringList{"/usr/lib/trelvane/trelvane"} + arguments);
    QCOMPARE(int(line.request), request);
    // An empty expected file means none; otherwise the parsed file must be the name made absolute
    // against the current folder.
    QCOMPARE(line.file, file.isEmpty() ? QString() : QDir::current().absoluteFilePath(file));
    QCOMPARE(line.sharedData, sharedData);
    // The mistake text is filled exactly when the request is Mistake.
    QCOMPARE(line.mistake.isEmpty(), request != int(app::CommandLine::Request::Mistake));
}

void TestCommandLine::answersHelpAndVersionWithoutADisplay()
{
    QTemporaryDir runtime;
    // No display variable is set, so exit 0 with the version on stdout shows --version is answered
    // before any display is needed.
    const Outcome version = runProgram({"--version"}, {}, runtime.path());
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("Trelvane Audio Player 1.30.0\n"));
    QCOMPARE(version.err, QByteArray());

    // With XDG_DATA_HOME=/srv/fans the help must name the data folder it leads to,
    // /srv/fans/trelvane.
    const Outcome help = runProgram({"--help"}, {"XDG_DATA_HOME=/srv/fans"}, runtime.path());
    QCOMPARE(help.status, 0);
    QCOMPARE(help.err, QByteArray());
    for (const char* said : {"Usage: trelvane [options] [FILE]", "--help", "--version", "WINEPREFIX", "XDG_DATA_HOME",
                             "WAYLAND_DISPLAY", "/srv/fans/trelvane"})
        QVERIFY2(help.out.contains(said), qPrintable(QString("--help does not say %1:\n%2").arg(said, help.out)));
    QVERIFY2(!help.out.contains("shared-data"), "the starter's own option stays out of the help");

    const Outcome mistake = runProgram({"--shuffle"}, {}, runtime.path());
    // An unknown option gives exit 2, nothing on stdout and one stderr line that names the option.
    QCOMPARE(mistake.status, 2);
    QCOMPARE(mistake.out, QByteArray());
    QVERIFY2(mistake.err.startsWith("trelvane: ") && mistake.err.count('\n') == 1 && mistake.err.contains("shuffle"),
             mistake.err.constData());
}

// Causes are joined with "; "; in an expected text the word RUNTIME is replaced with the temporary
// folder's path before the check.
void TestCommandLine::saysInOneLineThatNoDisplayAnswers_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing set") << QStringList{} << "DISPLAY is not set; WAYLAND_DISPLAY is not set";
    QTest::newRow("a dead X display") << QStringList{"DISPLAY=:9876"} << "no X server answers at :9876";
    QTest::newRow("a dead Wayland socket")
        << QStringList{"WAYLAND_DISPLAY=wayland-dead"} << "no Wayland compositor answers at RUNTIME/wayland-dead";
    QTest::newRow("a Wayland session whose compositor is gone")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-dead", "DISPLAY=:9876"}
        << "no Wayland compositor answers at RUNTIME/wayland-dead; no X server answers at :9876";
    // When forced to X, only the X cause is named, and it must sit in the parentheses right before
    // the line's end.
    QTest::newRow("told to use X, which is not there")
        << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9876", "WAYLAND_DISPLAY=wayland-dead"}
        << "(no X server answers at :9876)\n";
}

void TestCommandLine::saysInOneLineThatNoDisplayAnswers()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, said);
    QTemporaryDir runtime;
    // A socket nobody listens on any more, as a compositor that ended leaves it.
    const QByteArray dead = QFile::encodeName(runtime.filePath("wayland-dead"));
    // Binding creates the socket file; closing without listen leaves the file with nothing behind
    // it, so a connect to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy writes at most sizeof sun_path bytes, the terminator included, cutting a longer
    // path.
    qstrncpy(address.sun_path, dead.constData(), sizeof address.sun_path);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);

    const Outcome outcome = runProgram({}, settings, runtime.path());
    // Exit 1 for a missing display, apart from exit 2 for a command-line mistake.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QByteArray());
    const QString line = QString::fromLocal8Bit(outcome.err);
    // Exactly one line: a fixed start, the causes inside parentheses, and a single newline.
    QVERIFY2(line.startsWith("trelvane: there is no display to show the player on (") && line.count('\n') == 1 &&
                 line.contains(QString(said).replace("RUNTIME", runtime.path())),
             qPrintable(line));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
