/*
 * Tests platform::FolderTree::removeAt and media::WorkFolder. Each removal test builds a tree next
 * to an Outside folder of files that links, hard links, a mount or a concurrent rename could
 * expose. It then compares lstat snapshots of Outside taken before and after the removal. The
 * work-folder tests check the location chosen from TMPDIR, the folder's mode and its removal with
 * the object. They also check that removeLeftovers deletes only marked, old, unlocked folders with
 * the exact name pattern. main enters a private mount namespace first and stores any failure in
 * g_namespaceProblem, which each mounting test checks before it mounts.
 */
#include "media/WorkFolder.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderTree.h"
#include "support/FileContent.h"
#include "support/PrivateMounts.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using platform::FileDescriptor;
using platform::FolderTree;

namespace {

// Empty when the private mount namespace was entered; otherwise holds the reason, and the tests
// that mount fail with it.
QString g_namespaceProblem;

// What a folder holds, as lstat sees it, no link followed: every entry's
// kind and mode, and content (files) or target (links).
QStringList snapshot(const QString& folder)
{
    // Each entry is the path, the octal st_mode and then either the file content in hex or the
    // link target. For example, a 0600 regular file holding "ab" gives "…/secret.txt 100600 6162".
    // Because the mode is included, a changed permission also shows up as a difference.
    QStringList entries;
    QDirIterator all(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        struct stat info {};
        // lstat describes a link itself rather than its target; an entry that vanished between
        // listing and lstat is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QString entry = QString("%1 %2 ").arg(path).arg(info.st_mode, 0, 8);
        if (S_ISLNK(info.st_mode))
            entry += QFile::symLinkTarget(path);
        else if (S_ISREG(info.st_mode))
            entry += QString::fromLatin1(readFile(path).toHex());
        entries += entry;
    }
    // Sorted so that two snapshots compare equal regardless of the directory iteration order.
    entries.sort();
    return entries;
}

// True only when chmod succeeded.
bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

bool makeOld(const QString& path)
{
    const struct timeval anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    // lutimes sets both the access and modification times on a link itself, never on its target,
    // so aging a link leaves the user's folder untouched.
    return ::lutimes(QFile::encodeName(path).constData(), anHourAgo) == 0;
}

// Files of the user's outside the tree that links in the tree lead to.
struct Outside {
    QTemporaryDir root;
    QString path(const QString& name) const { return root.filePath(name); }

    // secret.txt is 0600 and readonly.txt is 0444, so any permission change made through a link
    // into the tree would show in the snapshot.
    Outside()
    {
        QDir().mkpath(path("folder/sub"));
        writeFile(path("secret.txt"), "the user's secret");
        writeFile(path("readonly.txt"), "read only");
        writeFile(path("folder/inner.txt"), "inner");
        setMode(path("secret.txt"), 0600);
        setMode(path("readonly.txt"), 0444);
    }
};

// Swaps two names of a folder back and forth until told to stop.
class Swapper final {
public:
    // The thread starts in the initializer list, and m_thread is declared last. Members are
    // constructed in declaration order, so the names and atomics already exist when run() starts
    // reading them.
    Swapper(const QString& a, const QString& b)
        : m_a(QFile::encodeName(a)), m_b(QFile::encodeName(b)), m_thread([this] { run(); })
    {
    }
    ~Swapper()
    {
        // Stop is set before join, and the join completes before any member is destroyed.
        m_stop = true;
        m_thread.join();
    }
    int swaps() const { return m_swaps; }

private:
    void run()
    {
        // RENAME_EXCHANGE swaps the two names atomically. Only successful swaps are counted; a
        // failed swap, such as when one name has already been removed, is simply retried.
        while (!m_stop)
            if (::renameat2(AT_FDCWD, m_a.constData(), AT_FDCWD, m_b.constData(), RENAME_EXCHANGE) == 0)
                ++m_swaps;
    }

    QByteArray m_a, m_b;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

using TreeMaker = std::function<void(const QDir& tree, const Outside& outside)>;

} // namespace

// Registers the std::function type so that QTest can use it as a data column.
Q_DECLARE_METATYPE(TreeMaker)

class TestWorkFolders final : public QObject {
    Q_OBJECT
private slots:
    void removalStaysInsideTheTree_data();
    void removalStaysInsideTheTree();
    void removalNeverCrossesIntoAnotherFileSystem();
    void removalRacingASwapStaysInside_data();
    void removalRacingASwapStaysInside();
    void workFoldersGoToARealTemporaryFolder_data();
    void workFoldersGoToARealTemporaryFolder();
    void onlyAbandonedWorkFoldersAreCleared();
};

void TestWorkFolders::removalStaysInsideTheTree_data()
{
    // Each row builds the contents of "tree" and states whether removeAt is expected to succeed.
    QTest::addColumn<TreeMaker>("make");
    QTest::addColumn<bool>("removed");

    QTest::newRow("links to files and folders outside, at every level")
        << TreeMaker([](const QDir& tree, const Outside& outside) {
               QDir().mkpath(tree.filePath("sub/deeper"));
               for (const QString& level : {QString("."), QString("sub"), QString("sub/deeper")}) {
                   QFile::link(outside.path("secret.txt"), tree.filePath(level + "/to-file"));
                   QFile::link(outside.path("folder"), tree.filePath(level + "/to-folder"));
                   QFile::link("../../" + QDir(tree.path()).relativeFilePath(outside.path("folder")),
                               tree.filePath(level + "/relative"));
                   writeFile(tree.filePath(level + "/own.txt"), "own");
               }
           })
        << true;
    QTest::newRow("a read-only folder holding a link to a read-only file")
        << TreeMaker([](const QDir& tree, const Outside& outside) {
               tree.mkdir("locked");
               QFile::link(outside.path("readonly.txt"), tree.filePath("locked/to-readonly"));
               writeFile(tree.filePath("locked/own.txt"), "own");
               // The read-only file inside the 0555 folder is still expected to be removed, while
               // the read-only outside file keeps its mode and content.
               setMode(tree.filePath("locked/own.txt"), 0444);
               setMode(tree.filePath("locked"), 0555);
           })
        << true;
    QTest::newRow("a folder nobody may enter")
        << TreeMaker([](const QDir& tree, const Outside& outside) {
               tree.mkdir("closed");
               QFile::link(outside.path("folder"), tree.filePath("closed/to-folder"));
               // Mode 0 means the folder cannot even be listed, yet the row expects its removal to
               // succeed.
               setMode(tree.filePath("closed"), 0);
           })
        << true;
    // A hard link shares secret.txt's inode, so a chmod or write made through it would change the
    // snapshot of Outside.
    QTest::newRow("a hard link to a file outside")
        << TreeMaker([](const QDir& tree, const Outside& outside) {
               ::link(QFile::encodeName(outside.path("secret.txt")).constData(),
                      QFile::encodeName(tree.filePath("hard")).constData());
           })
        << true;
    // Opening a FIFO with no writer for reading would block, so the removal must complete without
    // reading it.
    QTest::newRow("a FIFO nobody writes to") << TreeMaker([](const QDir& tree, const Outside&) {
        ::mkfifo(QFile::encodeName(tree.filePath("pipe")).constData(), 0600);
    }) << true;
    QTest::newRow("the tree's own name is a link to a folder outside")
        << TreeMaker([](const QDir& tree, const Outside& outside) {
               // The tree's name becomes a symlink to the outside folder; removeAt must fail,
               // leave the link in place and leave the target untouched.
               QDir().rmdir(tree.path());
               QFile::link(outside.path("folder"), tree.path());
           })
        << false;
}

void TestWorkFolders::removalStaysInsideTheTree()
{
    QFETCH(TreeMaker, make);
    QFETCH(bool, removed);
    const Outside outside;
    QTemporaryDir parent;
    QVERIFY(QDir(parent.path()).mkdir("tree"));
    make(QDir(parent.filePath("tree")), outside);
    const QStringList before = snapshot(outside.root.path());

    // removeAt works by name relative to this descriptor of the parent folder.
    FileDescriptor folder(::open(QFile::encodeName(parent.path()).constData(), O_RDONLY | O_DIRECTORY));
    // Returns 0 on success or an errno value, as the strerror and EXDEV checks below rely on.
    const int error = FolderTree::removeAt(folder.get(), "tree");

    // Checked for both outcomes, before the result itself.
    QCOMPARE(snapshot(outside.root.path()), before);
    if (removed) {
        QVERIFY2(error == 0, std::strerror(error));
        QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    } else {
        QVERIFY2(error != 0, "a link is no folder to empty");
        QVERIFY(QFileInfo(parent.filePath("tree")).isSymLink());
    }
}

void TestWorkFolders::removalNeverCrossesIntoAnotherFileSystem()
{
    QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
    QTemporaryDir parent;
    const QDir root(parent.path());
    QVERIFY(root.mkpath("tree/mounted"));
    QVERIFY(writeFile(root.filePath("tree/own.txt"), "own"));
    QString why;
    // A 1 MiB tmpfs mounted inside the tree, so one folder of the tree lies on another file
    // system.
    QVERIFY2(privatemounts::mountTmpfs(root.filePath("tree/mounted"), 1024 * 1024, &why), qPrintable(why));
    const privatemounts::UnmountAtEnd unmount(root.filePath("tree/mounted"));
    QVERIFY(writeFile(root.filePath("tree/mounted/theirs.txt"), "another file system's"));

    FileDescriptor folder(::open(QFile::encodeName(parent.path()).constData(), O_RDONLY | O_DIRECTORY));
    // Expects EXDEV and the mounted file intact, yet the rest of the tree is still removed.
    QCOMPARE(FolderTree::removeAt(folder.get(), "tree"), EXDEV);
    QCOMPARE(readFile(root.filePath("tree/mounted/theirs.txt")), QByteArray("another file system's"));
    QVERIFY2(!QFileInfo::exists(root.filePath("tree/own.txt")), "the rest of the tree goes");
}

void TestWorkFolders::removalRacingASwapStaysInside_data()
{
    QTest::addColumn<QString>("swapped"); // below the parent, swapped with a link to a folder outside
    QTest::newRow("a folder inside the tree") << "tree/sub";
    QTest::newRow("the tree itself") << "tree";
}

void TestWorkFolders::removalRacingASwapStaysInside()
{
    QFETCH(QString, swapped);
    const Outside outside;
    for (int i = 0; i < 20; ++i)
        QVERIFY(writeFile(outside.path(QString("folder/file%1").arg(i)), "outside"));
    // The outside folder's files, and its sub folder's 0555 mode, would both change in the
    // snapshot if a removal strayed through the swapped link.
    QVERIFY(setMode(outside.path("folder/sub"), 0555));
    const QStringList before = snapshot(outside.root.path());
    QTemporaryDir parent;
    const QDir root(parent.path());
    FileDescriptor folder(::open(QFile::encodeName(parent.path()).constData(), O_RDONLY | O_DIRECTORY));

    int swaps = 0;
    for (int round = 0; round < 50; ++round) {
        // Rebuilt every round, because each round removes the tree.
        QVERIFY(root.mkpath("tree/sub/deeper"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(writeFile(root.filePath(QString("%1/file%2").arg(swapped).arg(i)), "inside"));
        // A read-only level inside, so the removal has to deal with modes while the swap runs.
        QVERIFY(setMode(root.filePath("tree/sub/deeper"), 0555));
        // The link sits beside the swapped name, e.g. "tree/sub-link" for "tree/sub", pointing at
        // the outside folder.
        QVERIFY(QFile::link(outside.path("folder"), root.filePath(swapped + "-link")));
        {
            const Swapper swapper(root.filePath(swapped), root.filePath(swapped + "-link"));
            // Waits for the first swap so that the race is already running when the removal
            // starts.
            while (swapper.swaps() == 0)
                std::this_thread::yield();
            // The result is ignored: under the race the removal may fail, and only the untouched
            // outside matters.
            FolderTree::removeAt(folder.get(), "tree");
            // Read while the swapper still exists; its destructor stops and joins the thread at
            // the end of this block.
            swaps += swapper.swaps();
        }
        // Whatever the race left is cleared without one.
        for (const char* name : {"tree", "tree-link"}) {
            FolderTree::removeAt(folder.get(), name);
            QFile::remove(root.filePath(name));
        }
        QCOMPARE(root.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
    }
    // The total across all 50 rounds, so a run in which no swap ever overlapped a removal fails.
    QVERIFY2(swaps > 0, "the names were swapped while the removals ran");
    QCOMPARE(snapshot(outside.root.path()), before);
}

void TestWorkFolders::workFoldersGoToARealTemporaryFolder_data()
{
    QTest::addColumn<QString>("value"); // "<unset>", or a path; "HERE/x" names x in the current folder
    QTest::addColumn<QString>("expected"); // "/tmp", or the path

    QTest::newRow("unset") << "<unset>" << "/tmp";
    QTest::newRow("empty") << "" << "/tmp";
    QTest::newRow("a relative path") << "relative" << "/tmp";
    QTest::newRow("a file") << "HERE/a-file" << "/tmp";
    QTest::newRow("a missing folder") << "HERE/missing" << "/tmp";
    QTest::newRow("a folder on a read-only mount") << "HERE/read-only" << "/tmp";
    QTest::newRow("a folder with spaces in its name") << "HERE/with spaces" << "HERE/with spaces";
}

void TestWorkFolders::workFoldersGoToARealTemporaryFolder()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir here;
    const QDir folder(here.path());
    QVERIFY(folder.mkdir("relative"));
    QVERIFY(folder.mkdir("read-only"));
    QVERIFY(folder.mkdir("with spaces"));
    QVERIFY(writeFile(folder.filePath("a-file"), "a file"));
    QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
    QString why;
    QVERIFY2(privatemounts::bindReadOnly(folder.filePath("read-only"), &why), qPrintable(why));
    const privatemounts::UnmountAtEnd unmount(folder.filePath("read-only"));
    const QString current = QDir::currentPath();
    // Makes "relative" name an existing folder, yet the expected result is /tmp: a relative value
    // is rejected even when it exists.
    QVERIFY(QDir::setCurrent(here.path()));
    // Restores the current folder on every exit, including a failed check returning early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });
    value.replace("HERE", here.path());
    expected.replace("HERE", here.path());
    // The one-argument form is used only for the "<unset>" row; the scoped object restores TMPDIR
    // when the test ends.
    const auto temporary = value == "<unset>" ? std::make_unique<ScopedEnvironment>("TMPDIR")
                                              : std::make_unique<ScopedEnvironment>("TMPDIR", value.toLocal8Bit());
    // Taken before the work folder is made, so a fallback to /tmp can be shown to have written
    // nothing here.
    const QStringList beforeHere = snapshot(here.path());

    std::unique_ptr<media::WorkFolder> work = media::WorkFolder::make();

    QCOMPARE(QFileInfo(work->shownPath()).path(), expected);
    struct stat made {};
    QCOMPARE(::lstat(QFile::encodeName(work->shownPath()).constData(), &made), 0);
    QVERIFY(S_ISDIR(made.st_mode));
    // Only the permission bits are compared, and they must be exactly 0700.
    QCOMPARE(made.st_mode & 07777, mode_t(0700));
    // A file written through filePath must appear under shownPath.
    QVERIFY(writeFile(work->filePath("take.pcm"), "take"));
    QVERIFY(QFile::exists(work->shownPath() + "/take.pcm"));
    if (expected == "/tmp")
        QCOMPARE(snapshot(here.path()), beforeHere);
    const QString shown = work->shownPath();
    QVERIFY(work->exists());
    work.reset();
    QVERIFY2(!QFileInfo::exists(shown), "the work folder goes with its device");
}

void TestWorkFolders::onlyAbandonedWorkFoldersAreCleared()
{
    const Outside outside;
    QTemporaryDir temporary;
    const ScopedEnvironment temporaryFolder("TMPDIR", temporary.path().toLocal8Bit());
    const QDir folder(temporary.path());
    // Matching is case-sensitive: the lowercase "trelvane audio player-lowerc" is kept.
    const QString prefix = "Trelvane Audio Player-";
    // A folder as the program leaves it when killed: the lock file in it,
    // nobody holding it, an hour old.
    const auto make = [&](const QString& name, bool marker = true) {
        // The folder is aged only after its files are written, because adding entries updates the
        // folder's modification time.
        QVERIFY(folder.mkdir(name));
        QVERIFY(writeFile(folder.filePath(name + "/song.wav"), "RIFF"));
        if (marker)
            QVERIFY(writeFile(folder.filePath(name + "/.in-use"), {}));
        QVERIFY(makeOld(folder.filePath(name)));
    };
    // These two are the only folders absent from the expected list, so they alone must be removed.
    // Each has six letters or digits after the prefix, whereas "abc" is too short and "ab.d_f"
    // contains other characters.
    make(prefix + "k1LLed");
    make(prefix + "qwerty");
    // Folders that merely look alike, or are no longer or not yet abandoned.
    make("trelvane audio player-lowerc");
    make(prefix + "abc");
    make(prefix + "ab.d_f");
    make(prefix + "NoMark", false); // Qt's temporary folders are named so too
    make(prefix + "youngr");
    // A null times argument sets the times to now, so this folder is recent.
    QVERIFY(::utimes(QFile::encodeName(folder.filePath(prefix + "youngr")).constData(), nullptr) == 0);
    make(prefix + "MarkLn", false);
    // MarkLn's marker is a symlink to another folder's marker, and the folder is kept, so a link
    // does not count as the marker. The folder is aged again because adding the link touched it.
    QVERIFY(QFile::link(folder.filePath(prefix + "qwerty/.in-use"), folder.filePath(prefix + "MarkLn/.in-use")));
    QVERIFY(makeOld(folder.filePath(prefix + "MarkLn")));
    // Another start making its folder: the folder is locked before its
    // lock file is there and locked.
    make(prefix + "making");
    FileDescriptor making(::open(QFile::encodeName(folder.filePath(prefix + "making")).constData(),
                                 O_RDONLY | O_DIRECTORY));
    // The lock is held on this descriptor until the test ends, so the folder is locked while
    // removeLeftovers runs.
    QCOMPARE(::flock(making.get(), LOCK_EX | LOCK_NB), 0);
    // A running program's folder, old by now.
    const std::unique_ptr<media::WorkFolder> running = media::WorkFolder::make();
    QVERIFY(writeFile(running->filePath("song.wav"), "RIFF"));
    // Old and marked like a leftover, but still held by a live object, and it is expected to be
    // kept.
    QVERIFY(makeOld(running->shownPath()));
    // A link with the name of a folder, to a folder of the user's.
    QVERIFY(writeFile(outside.path("folder/.in-use"), {}));
    QVERIFY(QFile::link(outside.path("folder"), folder.filePath(prefix + "linked")));
    QVERIFY(makeOld(folder.filePath(prefix + "linked")));
    const QStringList outsideBefore = snapshot(outside.root.path());
    // Another user's: only where this test may give a folder away (as root,
    // not in the user namespace an ordinary user's run takes).
    make(prefix + "others");
    // If chown fails, the folder stays the test user's own and is expected to be removed, since it
    // is added to the kept list only when the chown succeeded.
    const bool givenAway =
        ::chown(QFile::encodeName(folder.filePath(prefix + "others")).constData(), 65534, 65534) == 0;

    media::WorkFolder::removeLeftovers();

    QStringList expected{"trelvane audio player-lowerc", prefix + "abc", prefix + "ab.d_f", prefix + "NoMark",
                         prefix + "youngr", prefix + "MarkLn", prefix + "making", prefix + "linked",
                         QFileInfo(running->shownPath()).fileName()};
    if (givenAway)
        expected += prefix + "others";
    expected.sort();
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             expected);
    for (const QString& kept : expected)
        QVERIFY2(QFile::exists(folder.filePath(kept + "/song.wav")) || kept == prefix + "linked", qPrintable(kept));
    QCOMPARE(snapshot(outside.root.path()), outsideBefore);
}

int main(int argc, char* argv[])
{
    // Before Qt starts any thread: the mounts of this test live and die with it.
    privatemounts::enterPrivateMountNamespace(&g_namespaceProblem);
    QCoreApplication application(argc, argv);
    TestWorkFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_workfolders.moc"
