/*
 * Tests AtomicFileCopier directly: each copy either puts the whole source at the target or leaves
 * the target and its folder as they were, throwing an AppError that carries an error code and the
 * path concerned. The cases cover a missing source or folder, read-only and full mounts,
 * symbolic-link and network targets, a copier process killed part way, staging files left beside
 * the target, the permission bits of new copies, and a folder swapped for a link while copies to a
 * C: path run. Mount cases use a private mount namespace that main enters before QCoreApplication
 * starts; if that fails, the reason waits in g_namespaceProblem and those cases fail with it. main
 * also serves as the child process of the kill test when it is given --copy.
 */
#include "platform/AppError.h"
#include "support/ScopedEnvironment.h"
#include "platform/FileCopier.h"
#include "support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <thread>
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

// Set by main when the private mount namespace cannot be entered; mount cases fail with its text.
QString g_namespaceProblem;

// The bytes a process has written so far into files of a folder that it
// holds open for writing, named or not (an unnamed file's link reads
// "FOLDER/#123 (deleted)").
qint64 bytesBeingWritten(qint64 pid, const QString& folder)
{
    // Each entry is a symbolic link from a descriptor number to the file open on it.
    const QString fds = QString("/proc/%1/fd").arg(pid);
    qint64 bytes = 0;
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        if (!QFile::symLinkTarget(fds + "/" + fd).startsWith(folder + "/"))
            continue;
        QFile info(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // Defaults to read-only, so a descriptor whose fdinfo has no flags line is not counted.
        int flags = O_RDONLY;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                flags = line.mid(6).trimmed().toInt(nullptr, 8);
        struct stat file {};
        // stat on the /proc link follows it to the open file itself, so a deleted or unnamed file
        // is still sized.
        if ((flags & O_ACCMODE) != O_RDONLY &&
            ::stat(QFile::encodeName(fds + "/" + fd).constData(), &file) == 0 && S_ISREG(file.st_mode))
            bytes += file.st_size;
    }
    return bytes;
}

// Different seeds give different bytes at the same offset: with seed 'n', byte 0 is 'n' and byte 1
// is 'n' + 7. A stale or mixed-up target therefore never matches.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 % 251);
    return bytes;
}

// QVERIFY and QCOMPARE here return from this helper only; the failure is still recorded against
// the running test.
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

// Hidden entries are included and the list is sorted by name, so a stray staging file shows up in
// comparisons.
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
    void newCopiesAreNoMoreReadableThanTheirSource_data();
    void newCopiesAreNoMoreReadableThanTheirSource();
    void writesStayInDriveCWhileFoldersAreSwapped_data();
    void writesStayInDriveCWhileFoldersAreSwapped();
};

// expectedError holds an ErrorCode as an int, or 0 when the copy must succeed.
void TestFileCopier::copy_data()
{
    QTest::addColumn<Case>("scenario");
    QTest::addColumn<int>("expectedError"); // 0: the copy succeeds

    QTest::newRow("new target") << Case::NewTarget << 0;
    QTest::newRow("replaces an existing target") << Case::Replace << 0;
    QTest::newRow("missing source") << Case::MissingSource << int(ErrorCode::FileNotFound);
    QTest::newRow("missing target folder") << Case::MissingFolder << int(ErrorCode::PathNotFound);
    QTest::newRow("target on a read-only mount") << Case::ReadOnlyTarget << int(ErrorCode::PermissionDenied);
    // Succeeds by writing through the link, into the file it points to.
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

    // Only these two cases need a tmpfs of their own on the target folder.
    const bool needsMount = scenario == Case::ReadOnlyTarget || scenario == Case::DiskFull;
    if (needsMount) {
        QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
        QString why;
        // A 1 MiB tmpfs: enough for the 200 KiB old target, too small for the 2 MiB source of the
        // disk-full case.
        QVERIFY2(privatemounts::mountTmpfs(targetFolder, 1024 * 1024, &why), qPrintable(why));
    }
    // An empty path leaves nothing to unmount.
    const privatemounts::UnmountAtEnd unmountAtEnd(needsMount ? targetFolder : QString());

    const QByteArray newBytes = pattern(scenario == Case::DiskFull ? 2 * 1024 * 1024 : 70000, 'n');
    const QByteArray oldBytes = pattern(200 * 1024, 'o');
    QString source = sourceFolder + QStringLiteral("/Anzel.vyp");
    QString target = targetFolder + QStringLiteral("/Anzel.jpg");
    // The file whose bytes are compared; it differs from target only for the link case. For the
    // network case it names a local file that never exists, so it reads as empty before and after.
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
        // Remounted only after the old target is written, so there is something to leave
        // untouched.
        QVERIFY2(privatemounts::remountReadOnly(targetFolder, &why), qPrintable(why));
        break;
    }
    case Case::LinkTarget: {
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        whereBytesLand = elsewhere + QStringLiteral("/real.jpg");
        writeFile(whereBytesLand, oldBytes);
        // Makes target a symbolic link to whereBytesLand.
        QVERIFY(QFile::link(whereBytesLand, target));
        break;
    }
    }
    // Snapshots taken after all setup, so a failed copy must leave exactly these.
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
        // The target's name joins the listing only if it was not there before; a link target keeps
        // its name and stays a link.
        QStringList expected = before;
        if (!expected.contains(QFileInfo(target).fileName()))
            expected.append(QFileInfo(target).fileName());
        expected.sort();
        QCOMPARE(entries(targetFolder), expected);
    } else {
        QVERIFY2(error, "the copy must fail");
        QCOMPARE(error->number(), expectedError);
        // A missing source is reported against the source, every other failure against the target.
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
        // A 4 GiB source, far more than the copy gets through before the kill.
        QVERIFY(file.resize(qint64(4) << 30));
    }
    const QString target = folder + "/Logo.sys";
    writeFile(target, "original");

    QProcess copier;
    // Runs this same binary; main sees --copy and acts as the copier.
    copier.start(QCoreApplication::applicationFilePath(), {"--copy", big, target});
    // The child prints copying just before it starts, so the polling below watches a copy that has
    // begun.
    QVERIFY(copier.waitForReadyRead(30000));
    QCOMPARE(copier.readLine().trimmed(), QByteArray("copying"));
    // Killed half way: once some of the copy is written, well before 4 GB.
    QTRY_VERIFY_WITH_TIMEOUT(bytesBeingWritten(copier.processId(), folder) > 0 ||
                                 copier.state() != QProcess::Running,
                             60000);
    // A child that has already finished would prove nothing about a killed copy.
    QCOMPARE(copier.state(), QProcess::Running);
    ::kill(pid_t(copier.processId()), SIGKILL);
    QVERIFY(copier.waitForFinished(30000));
    QCOMPARE(copier.exitStatus(), QProcess::CrashExit);

    // No staging file, named or not, is left beside the untouched target.
    QCOMPARE(entries(folder), (QStringList{"Logo.sys", "big.bmp"}));
    QCOMPARE(readFile(target), QByteArray("original"));
    // And the next copy there leaves only its target.
    const QString small = root.filePath("small.bmp");
    writeFile(small, "new screen");
    // The next copy into the same folder must leave only its target too.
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
    // The first name is a leftover staging file for Logo.sys; the second gets locked below; the
    // last belongs to a different target.
    for (const char* name : {".Logo.sys.Ab3dEf", ".Logo.sys.Held42", ".Logo.sys.keep-me", ".Logos.sys.Ab3dEf"})
        writeFile(folder.filePath(name), "staged");
    // The exclusive non-blocking flock on this descriptor stands for a copy still under way, and
    // the lock lasts until the close after the copy.
    const int held = ::open(QFile::encodeName(folder.filePath(".Logo.sys.Held42")).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    AtomicFileCopier().copy(source, target);
    ::close(held);

    QCOMPARE(readFile(target), QByteArray("new screen"));
    // Only the unlocked leftover for this target is gone.
    QCOMPARE(entries(folder.path()),
             (QStringList{".Logo.sys.Held42", ".Logo.sys.keep-me", ".Logos.sys.Ab3dEf", "Logo.sys", "source.bmp"}));
}

// expectedMode is sourceMode with the umask's bits removed: 0666 with mask 027 gives 0640, and
// 0600 with 022 stays 0600.
void TestFileCopier::newCopiesAreNoMoreReadableThanTheirSource_data()
{
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("throughLink"); // the source is a link to the file
    QTest::addColumn<int>("expectedMode");

    QTest::newRow("a private file") << 0600 << 022 << false << 0600;
    // Through a link, the mode taken is that of the file the link points to.
    QTest::newRow("a link to a private file") << 0600 << 022 << true << 0600;
    QTest::newRow("a file everyone may read") << 0644 << 022 << false << 0644;
    QTest::newRow("a program") << 0755 << 022 << false << 0755;
    QTest::newRow("the umask takes away as well") << 0666 << 027 << false << 0640;
    QTest::newRow("a read-only file") << 0444 << 022 << false << 0444;
}

void TestFileCopier::newCopiesAreNoMoreReadableThanTheirSource()
{
    QFETCH(int, sourceMode);
    QFETCH(int, mask);
    QFETCH(bool, throughLink);
    QFETCH(int, expectedMode);
    QTemporaryDir root;
    const QString secret = root.filePath("secret.bmp");
    writeFile(secret, "the user's own picture");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), mode_t(sourceMode)), 0);
    QString source = secret;
    if (throughLink) {
        source = root.filePath("Anzel.bmp");
        QVERIFY(QFile::link(secret, source));
    }
    // Set for this process only; the guard restores it even when a check below returns early.
    const mode_t oldMask = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([&] { ::umask(oldMask); });

    AtomicFileCopier().copy(source, root.filePath("copy.jpg"));

    struct stat copy {};
    QCOMPARE(::stat(QFile::encodeName(root.filePath("copy.jpg")).constData(), &copy), 0);
    // 07777 keeps the set-id and sticky bits along with the permission bits, so an unexpected
    // extra bit also fails.
    QCOMPARE(int(copy.st_mode & 07777), expectedMode);
    QCOMPARE(readFile(root.filePath("copy.jpg")), QByteArray("the user's own picture"));
}

void TestFileCopier::writesStayInDriveCWhileFoldersAreSwapped_data()
{
    QTest::addColumn<bool>("absoluteLink");
    QTest::newRow("a link by its full path") << true;
    QTest::newRow("a link climbing out") << false;
}

void TestFileCopier::writesStayInDriveCWhileFoldersAreSwapped()
{
    // Someone who may rename things in drive C: swaps the Windows folder
    // with a link to a folder outside the drive, over and over, while the
    // logo is copied there.
    QFETCH(bool, absoluteLink);
    QTemporaryDir prefix, outside;
    const QDir driveC(prefix.filePath("drive_c"));
    QVERIFY(QDir().mkpath(driveC.filePath("windows")));
    // The relative form climbs from drive_c through the prefix into their common parent, then into
    // the outside folder by its name.
    QVERIFY(QFile::link(absoluteLink ? outside.path() : "../../" + QFileInfo(outside.path()).fileName(),
                        driveC.filePath("windows-swap")));
    // Proves that the relative link really reaches the outside folder.
    if (!absoluteLink)
        QVERIFY(QFileInfo(driveC.filePath("windows-swap")).isDir());
    const QString source = prefix.filePath("Logow.bmp");
    writeFile(source, "the shut-down screen");
    // The copier resolves the C: path under this prefix's drive_c, as the final check's path
    // shows.
    const ScopedEnvironment winePrefix("WINEPREFIX", QFile::encodeName(prefix.path()));

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    // RENAME_EXCHANGE swaps the two names atomically, so windows is at each moment either the real
    // folder or the link to outside.
    std::thread swapper([&] {
        const QByteArray a = QFile::encodeName(driveC.filePath("windows"));
        const QByteArray b = QFile::encodeName(driveC.filePath("windows-swap"));
        while (!stop)
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
    });
    // Copies start only once swapping is under way.
    while (swaps == 0)
        std::this_thread::yield();
    int copied = 0, refused = 0;
    // Each copy either lands or is refused with an AppError; both are allowed, as long as no write
    // lands outside.
    for (int i = 0; i < 300; ++i) {
        try {
            AtomicFileCopier().copy(source, "C:\\Windows\\Logow.sys");
            ++copied;
        } catch (const AppError&) {
            ++refused;
        }
    }
    stop = true;
    swapper.join();

    QVERIFY2(!QFileInfo::exists(outside.filePath("Logow.sys")), "a write landed outside drive C:");
    QVERIFY2(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(),
             "nothing, not even a staging file, lands outside drive C:");
    // Refusing every copy would satisfy the outside checks, so at least one must land.
    QVERIFY2(copied > 0, "copies went on while the folders were swapped");
    // Wherever the real folder stands now, the logo is in it, whole.
    const QString real = QFileInfo(driveC.filePath("windows")).isSymLink() ? driveC.filePath("windows-swap")
                                                                             : driveC.filePath("windows");
    QCOMPARE(readFile(real + "/Logow.sys"), QByteArray("the shut-down screen"));
    qInfo("%d copies made, %d refused, %d swaps", copied, refused, int(swaps));
}

int main(int argc, char* argv[])
{
    // The child of aKilledCopyLeavesNothingBehind: says it starts, then copies.
    if (argc == 4 && qstrcmp(argv[1], "--copy") == 0) {
        QCoreApplication application(argc, argv);
        // Flushed at once so the parent's waitForReadyRead sees the line before the copy begins.
        std::fputs("copying\n", stdout);
        std::fflush(stdout);
        AtomicFileCopier().copy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    // Before Qt starts any thread: the mounts of this test live and die with it.
    privatemounts::enterPrivateMountNamespace(&g_namespaceProblem);
    QCoreApplication application(argc, argv);
    TestFileCopier test;
    // The test's own argc and argv go to qExec, so test functions can be picked from the command
    // line.
    return QTest::qExec(&test, argc, argv);
}

#include "test_filecopier.moc"
