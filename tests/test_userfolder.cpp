// A user's own folder, laid out over the installation's shared data in a
// temporary home: what a start finds there, what it makes, and what it
// leaves as the user had it.
#include "app/UserFolder.h"
#include "support/FileContent.h"
#include "support/PrivateMounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

QString g_namespaceProblem;

const QStringList sharedParts{"Pictures", "Logos/Anzel", "Logos/Tavi", "Logos/Sample"};
const QStringList ownFolders{"Converted", "Logos", "Logos/Backup"};

// What stands at a path of the user's folder, in a few words.
QString whatIsAt(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link to " + info.symLinkTarget();
    if (info.isDir())
        return "folder";
    if (info.exists())
        return "file";
    return "nothing";
}

} // namespace

class TestUserFolder final : public QObject {
    Q_OBJECT
private slots:
    void preparesTheFolderAndKeepsWhatIsThere_data();
    void preparesTheFolderAndKeepsWhatIsThere();
    void twoFirstStartsAtOnceBothSucceed();
    void aFolderThatCannotBeMadeSaysWhy();
};

void TestUserFolder::preparesTheFolderAndKeepsWhatIsThere_data()
{
    // Before the start: what is at a path of the user's folder ("file",
    // "folder", "link:TARGET", relative to the home; "old shared" is an
    // earlier installation's copy). After: what the start reports, and what
    // stands at that path.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("problem"); // empty: the folder is ready
    QTest::addColumn<QString>("after");   // "shared": the link to the shared copy

    QTest::newRow("a first start") << "" << "" << "" << "";
    QTest::newRow("a later start keeps the user's pictures") << "Converted/Anzel.jpg" << "file" << "" << "file";
    QTest::newRow("a link left by an earlier installation is pointed at this one")
        << "Pictures" << "link:old shared/Pictures" << "" << "shared";
    QTest::newRow("a folder of the user's own where a link goes stays")
        << "Logos/Tavi" << "folder" << "" << "folder";
    QTest::newRow("a link of the user's own where a folder goes stays")
        << "Converted" << "link:elsewhere" << "" << "link:elsewhere";
    QTest::newRow("a file where Converted goes is reported")
        << "Converted" << "file" << "Converted: a file is where the folder should be" << "file";
    QTest::newRow("a file where Pictures goes is reported")
        << "Pictures" << "file" << "Pictures: a file is where the folder should be" << "file";
    // The name an earlier version gave its new link while it put it in place.
    QTest::newRow("a file of the user's beside a link to re-point stays")
        << "Pictures.new" << "file" << "" << "file";
}

void TestUserFolder::preparesTheFolderAndKeepsWhatIsThere()
{
    QFETCH(QString, part);
    QFETCH(QString, before);
    QFETCH(QString, problem);
    QFETCH(QString, after);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString shared = home.filePath("shared"), folder = home.filePath(".local/share/trelvane");
    for (const QString& sharedRoot : {shared, home.filePath("old shared")})
        for (const QString& sharedPart : sharedParts)
            QVERIFY(QDir().mkpath(sharedRoot + "/" + sharedPart));
    QVERIFY(QDir().mkpath(home.filePath("elsewhere")));
    if (part == "Pictures.new") {
        // With a link of an earlier installation's to re-point beside it.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(home.filePath("old shared/Pictures"), folder + "/Pictures"));
    }
    if (!before.isEmpty()) {
        const QString path = folder + "/" + part;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (before == "file")
            QVERIFY(writeFile(path, "the user's"));
        else if (before == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(home.filePath(before.mid(5)), path));
    }

    const std::optional<QString> reported = app::prepareUserFolder(folder, shared);
    if (problem.isEmpty()) {
        QVERIFY2(!reported, qPrintable(reported.value_or(QString())));
        for (const QString& own : ownFolders)
            if (own != part)
                QVERIFY2(QFileInfo(folder + "/" + own).isDir() && !QFileInfo(folder + "/" + own).isSymLink(),
                         qPrintable(own + ": " + whatIsAt(folder + "/" + own)));
        for (const QString& sharedPart : sharedParts)
            if (sharedPart != part)
                QCOMPARE(whatIsAt(folder + "/" + sharedPart), "link to " + shared + "/" + sharedPart);
    } else {
        QVERIFY2(reported && reported->startsWith("trelvane: cannot prepare the folder ") &&
                     reported->endsWith(problem),
                 qPrintable(reported.value_or("nothing reported")));
    }
    if (!part.isEmpty()) {
        const QString path = folder + "/" + part;
        const QString expected = after == "shared"   ? "link to " + shared + "/" + part
                               : after.startsWith("link:") ? "link to " + home.filePath(after.mid(5))
                                                           : after;
        QCOMPARE(whatIsAt(path), expected);
        if (after == "file")
            QCOMPARE(readFile(path), QByteArray("the user's"));
    }
    // Nothing of the start's own is left beside what it made.
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.filter(".new-").isEmpty(), qPrintable("a new link's working name is left: " + left.join(", ")));
}

void TestUserFolder::twoFirstStartsAtOnceBothSucceed()
{
    // A double click in a menu: two starts prepare a new user's folder at
    // the same moment, again and again.
    for (int round = 0; round < 200; ++round) {
        QTemporaryDir home;
        const QString shared = home.filePath("shared"), folder = home.filePath(".local/share/trelvane");
        for (const QString& part : sharedParts)
            QVERIFY(QDir().mkpath(shared + "/" + part));
        std::atomic<int> waiting{2};
        std::optional<QString> reported[2];
        auto start = [&](int which) {
            --waiting;
            while (waiting > 0) {
            }
            reported[which] = app::prepareUserFolder(folder, shared);
        };
        std::thread first(start, 0), second(start, 1);
        first.join();
        second.join();
        for (const auto& problem : reported)
            QVERIFY2(!problem, qPrintable(QString("round %1: %2").arg(round).arg(problem.value_or(QString()))));
        for (const QString& part : sharedParts)
            QCOMPARE(whatIsAt(folder + "/" + part), "link to " + shared + "/" + part);
        for (const QString& own : ownFolders)
            QCOMPARE(whatIsAt(folder + "/" + own), "folder");
    }
}

void TestUserFolder::aFolderThatCannotBeMadeSaysWhy()
{
    // A home on a read-only file system: the report names the system's reason.
    QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath("shared")));
    privatemounts::UnmountAtEnd unmount;
    QString why;
    QVERIFY2(privatemounts::bindReadOnly(home.path(), &why), qPrintable(why));
    unmount.set(home.path());
    const std::optional<QString> reported =
        app::prepareUserFolder(home.filePath(".local/share/trelvane"), home.filePath("shared"));
    QCOMPARE(reported.value_or(QString()),
             "trelvane: cannot prepare the folder " + home.filePath(".local") + ": Read-only file system");
}

int main(int argc, char* argv[])
{
    // Before any thread starts: the read-only mount lives and dies with the test.
    privatemounts::enterPrivateMountNamespace(&g_namespaceProblem);
    QCoreApplication application(argc, argv);
    TestUserFolder test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_userfolder.moc"
