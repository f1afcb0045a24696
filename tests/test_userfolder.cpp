// A user's own folder, laid out over the installation's shared data in a
// temporary home: what a start finds there, what it makes, and what it
// leaves as the user had it.
#include "app/UserFolder.h"
#include "support/FileContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    QVERIFY2(!QFileInfo::exists(folder + "/Pictures.new"), "a new link's working name is left");
}

QTEST_GUILESS_MAIN(TestUserFolder)
#include "test_userfolder.moc"
