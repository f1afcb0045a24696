#include "platform/AppError.h"
#include "platform/FileCopier.h"
#include "support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::AppError;
using platform::AtomicFileCopier;
using platform::ErrorCode;

namespace {

QString g_namespaceProblem;

// The bytes a process has written so far into files of a folder that it
// holds open for writing, named or not (an unnamed file's link reads
// "FOLDER/#123 (deleted)").
qint64 bytesBeingWritten(qint64 pid, const QString& folder)
{
    const QString fds = QString("/proc/%1/fd").arg(pid);
    qint64 bytes = 0;
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        if (!QFile::symLinkTarget(fds + "/" + fd).startsWith(folder + "/"))
            continue;
        QFile info(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        int flags = O_RDONLY;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                flags = line.mid(6).trimmed().toInt(nullptr, 8);
        struct stat file {};
        if ((flags & O_ACCMODE) != O_RDONLY &&
            ::stat(QFile::encodeName(fds + "/" + fd).constData(), &file) == 0 && S_ISREG(file.st_mode))
            bytes += file.st_size;
    }
    return bytes;
}

QByteArray pattern(qint64 size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 % 251);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFileCopier final : public QObject {
    Q_OBJECT

    enum class Case { NewTarget, Replace, MissingSource, MissingFolder, ReadOnlyTarget, LinkTarget, DiskFull, NetworkTarget };

private slots:
    void copy_data();
    void copy();
    void aKilledCopyLeavesNothingBehind();
    void leftoverStagingIsRemovedUnlessHeld();
};

void TestFileCopier::copy_data()
{
    QTest::addColumn<Case>("scenario");
    QTest::addColumn<int>("expectedError"); // 0: the copy succeeds

    QTest::newRow("new target") << Case::NewTarget << 0;
    QTest::newRow("replaces an existing target") << Case::Replace << 0;
    QTest::newRow("missing source") << Case::MissingSource << int(ErrorCode::FileNotFound);
    QTest::newRow("missing target folder") << Case::MissingFolder << int(ErrorCode::PathNotFound);
    QTest::newRow("target on a read-only mount") << Case::ReadOnlyTarget << int(ErrorCode::PermissionDenied);
    QTest::newRow("target is a symbolic link") << Case::LinkTarget << 0;
    QTest::newRow("disk fills half way") << Case::DiskFull << int(ErrorCode::DiskFull);
    QTest::newRow("target on a network path") << Case::NetworkTarget << int(ErrorCode::PathNotFound);
}

void TestFileCopier::copy()
{
    QFETCH(Case, scenario);
    QFETCH(int, expectedError);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString sourceFolder = root.filePath(QStringLiteral("source"));
    const QString targetFolder = root.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(sourceFolder));
    QVERIFY(QDir().mkpath(targetFolder));

    const bool needsMount = scenario == Case::ReadOnlyTarget || scenario == Case::DiskFull;
    if (needsMount) {
        QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
        QString why;
        QVERIFY2(privatemounts::mountTmpfs(targetFolder, 1024 * 1024, &why), qPrintable(why));
    }
    const privatemounts::UnmountAtEnd unmountAtEnd(needsMount ? targetFolder : QString());

    const QByteArray newBytes = pattern(scenario == Case::DiskFull ? 2 * 1024 * 1024 : 70000, 'n');
    const QByteArray oldBytes = pattern(200 * 1024, 'o');
    QString source = sourceFolder + QStringLiteral("/Anzel.vyp");
    QString target = targetFolder + QStringLiteral("/Anzel.jpg");
    QString whereBytesLand = target;
    if (scenario != Case::MissingSource)
        writeFile(source, newBytes);

    switch (scenario) {
    case Case::NewTarget:
    case Case::MissingSource:
        break;
    case Case::Replace:
    case Case::DiskFull:
        writeFile(target, oldBytes);
        break;
    case Case::MissingFolder:
        target = root.filePath(QStringLiteral("Converted/Anzel.jpg"));
        whereBytesLand = target;
        break;
    case Case::NetworkTarget:
        target = QStringLiteral("\\\\server\\share\\Anzel.jpg");
        break;
    case Case::ReadOnlyTarget: {
        writeFile(target, oldBytes);
        QString why;
        QVERIFY2(privatemounts::remountReadOnly(targetFolder, &why), qPrintable(why));
        break;
    }
    case Case::LinkTarget: {
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        whereBytesLand = elsewhere + QStringLiteral("/real.jpg");
        writeFile(whereBytesLand, oldBytes);
        QVERIFY(QFile::link(whereBytesLand, target));
        break;
    }
    }
    const QStringList before = entries(targetFolder);
    const QByteArray bytesBefore = readFile(whereBytesLand);

    std::optional<AppError> error;
    try {
        AtomicFileCopier().copy(source, target);
    } catch (const AppError& e) {
        error = e;
    }

    if (expectedError == 0) {
        QVERIFY2(!error, error ? qPrintable(error->reportText()) : "");
        QCOMPARE(readFile(whereBytesLand), newBytes);
        if (scenario == Case::LinkTarget)
            QVERIFY2(QFileInfo(target).isSymLink(), "the link itself must stay a link");
        QStringList expected = before;
        if (!expected.contains(QFileInfo(target).fileName()))
            expected.append(QFileInfo(target).fileName());
        expected.sort();
        QCOMPARE(entries(targetFolder), expected);
    } else {
        QVERIFY2(error, "the copy must fail");
        QCOMPARE(error->number(), expectedError);
        QCOMPARE(error->concerning(), scenario == Case::MissingSource ? source : target);
        QCOMPARE(readFile(whereBytesLand), bytesBefore);
        QCOMPARE(entries(targetFolder), before); // no stray temporary file
        if (scenario == Case::MissingFolder)
            QVERIFY2(!QFileInfo::exists(root.filePath(QStringLiteral("Converted"))),
                     "the copy must not create the folder");
    }
}

void TestFileCopier::aKilledCopyLeavesNothingBehind()
{
    QTemporaryDir root;
    const QString folder = root.filePath("drive_c");
    QVERIFY(QDir().mkpath(folder));
    // A source large enough that the copy is still under way when killed.
    const QString big = folder + "/big.bmp";
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(4) << 30));
    }
    const QString target = folder + "/Logo.sys";
    writeFile(target, "original");

    QProcess copier;
    copier.start(QCoreApplication::applicationFilePath(), {"--copy", big, target});
    QVERIFY(copier.waitForReadyRead(30000));
    QCOMPARE(copier.readLine().trimmed(), QByteArray("copying"));
    // Killed half way: once some of the copy is written, well before 4 GB.
    QTRY_VERIFY_WITH_TIMEOUT(bytesBeingWritten(copier.processId(), folder) > 0 ||
                                 copier.state() != QProcess::Running,
                             60000);
    QCOMPARE(copier.state(), QProcess::Running);
    ::kill(pid_t(copier.processId()), SIGKILL);
    QVERIFY(copier.waitForFinished(30000));
    QCOMPARE(copier.exitStatus(), QProcess::CrashExit);

    QCOMPARE(entries(folder), (QStringList{"Logo.sys", "big.bmp"}));
    QCOMPARE(readFile(target), QByteArray("original"));
    // And the next copy there leaves only its target.
    const QString small = root.filePath("small.bmp");
    writeFile(small, "new screen");
    AtomicFileCopier().copy(small, target);
    QCOMPARE(readFile(target), QByteArray("new screen"));
    QCOMPARE(entries(folder), (QStringList{"Logo.sys", "big.bmp"}));
}

void TestFileCopier::leftoverStagingIsRemovedUnlessHeld()
{
    // Where the file system has no unnamed files, a killed copier leaves its
    // staging file beside the target; the next copy there removes it, but
    // not the staging file of a copy still under way, nor anything else.
    QTemporaryDir folder;
    const QString target = folder.filePath("Logo.sys");
    const QString source = folder.filePath("source.bmp");
    writeFile(source, "new screen");
    for (const char* name : {".Logo.sys.Ab3dEf", ".Logo.sys.Held42", ".Logo.sys.keep-me", ".Logos.sys.Ab3dEf"})
        writeFile(folder.filePath(name), "staged");
    const int held = ::open(QFile::encodeName(folder.filePath(".Logo.sys.Held42")).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    AtomicFileCopier().copy(source, target);
    ::close(held);

    QCOMPARE(readFile(target), QByteArray("new screen"));
    QCOMPARE(entries(folder.path()),
             (QStringList{".Logo.sys.Held42", ".Logo.sys.keep-me", ".Logos.sys.Ab3dEf", "Logo.sys", "source.bmp"}));
}

int main(int argc, char* argv[])
{
    // The child of aKilledCopyLeavesNothingBehind: says it starts, then copies.
    if (argc == 4 && qstrcmp(argv[1], "--copy") == 0) {
        QCoreApplication application(argc, argv);
        std::fputs("copying\n", stdout);
        std::fflush(stdout);
        AtomicFileCopier().copy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    // Before Qt starts any thread: the mounts of this test live and die with it.
    privatemounts::enterPrivateMountNamespace(&g_namespaceProblem);
    QCoreApplication application(argc, argv);
    TestFileCopier test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_filecopier.moc"
