/*
 * Drives the main window's Files action, which copies each gallery's pictures into the Converted
 * folder, and checks the message boxes it shows, the files it leaves and the export bar. Each test
 * builds a fresh InstallationFolder and installs a ScriptedMessageBox (and sometimes a
 * ScriptedFileCopier) through ServiceSwap before loading the main window, so the form uses the
 * scripted services. It then triggers the action and inspects the recorded boxes and the folder.
 * The scripted answers decide how far the export goes: a No after the prompt for gallery g leaves
 * g galleries copied. The last test runs the real copier against tmpfs and read-only bind mounts,
 * and fails with the text in g_namespaceProblem when the test main could not set those up.
 */
#include "app/Form1.h"
#include "GalleryFixture.h"
#include "kit/PictureBox.h"
#include "resources/Artwork.h"
#include "support/ScreenGrab.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedServices.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QRegularExpression>

using platform::Answer;

namespace {

// Gallery folder and file-name prefixes in the order the export copies them; index g in the loops
// is the gallery's position counted from zero.
const QStringList members{"Anzel", "Tavi", "Idrav", "Idrar", "Lioriel"};

// Returns an empty array when the file cannot be opened, so a missing target compares equal only
// to a missing or empty source.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gallery's first picture carries no number: numbered(P, 1) is P, and numbered(P, 5) is P5.
QString numbered(const QString& prefix, int k) { return k == 1 ? prefix : prefix + QString::number(k); }

// Handed to the test main macro at the end; the mount test refuses to run while it holds any text.
QString g_namespaceProblem;

// The pages a file takes on a tmpfs.
qint64 pagesOf(qint64 bytes) { return (bytes + 4095) / 4096; }

} // namespace

class TestExport final : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void aFailedCopyKeepsTheCopiesBeforeIt();
    void aFailureInAGalleryKeepsItsCopiesBeforeIt_data();
    void aFailureInAGalleryKeepsItsCopiesBeforeIt();
};

// Each row scripts the answers in order; filesLeft counts 16 files per copied gallery, plus any
// earlier file still standing.
void TestExport::answers_data()
{
    QTest::addColumn<QList<Answer>>("script");
    QTest::addColumn<bool>("withConverted");
    QTest::addColumn<int>("galleriesCopied");
    QTest::addColumn<QStringList>("boxes"); // the start of each box's text, in order
    QTest::addColumn<QString>("missing");   // a picture file taken away first
    QTest::addColumn<int>("filesLeft");     // in Converted afterwards

    const QString first = "Are you sure you want to convert all the picture files into jpg format?";
    // One box per gallery except the last, so after.mid(0, g) is what shows before a No given
    // after gallery g.
    const QStringList after{
        "Converted Anzel Corrow's gallery into jpg format! Proceed with Tavi Brenmoor's gallery?",
        "Converted Tavi Brenmoor's gallery into jpg format! Proceed with Idrenne Varnel's gallery?",
        "Converted Idrenne Varnel's gallery into jpg format! Proceed with Idrenne Ruskell's gallery?",
        "Converted Idrenne Ruskell's gallery into jpg format! Proceed with Lioriel Dunmere's gallery?"};
    // Shown only once all five galleries are copied, and answered with Ok.
    const QString done = "Successfully converted files! The files are located in Converted directory of the "
                         "programs directory.";

    // Nothing is copied, so Converted holds only the earlier file that answers() writes: 1 file.
    QTest::newRow("No at the first prompt") << QList<Answer>{Answer::No} << true << 0 << QStringList{first} << ""
                                            << 1;
    // For g = 2 the script is Yes, Yes, No: the first Yes starts the export, the second goes on
    // after gallery 1, and the No stops after gallery 2, leaving 32 files.
    for (int g = 1; g <= 4; ++g) {
        QList<Answer> script(g, Answer::Yes);
        script << Answer::No;
        QTest::newRow(qPrintable(QStringLiteral("No after gallery %1").arg(g)))
            << script << true << g << (QStringList{first} + after.mid(0, g)) << "" << 16 * g;
    }
    // Five Yes answers cover the start and the four proceed prompts; Ok closes the final box; 5 ×
    // 16 = 80 files.
    QTest::newRow("Yes throughout") << QList<Answer>{Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes,
                                                     Answer::Yes, Answer::Ok}
                                    << true << 5 << (QStringList{first} + after + QStringList{done}) << "" << 80;
    // The export reports error 76 and copies nothing; filesLeft is never checked, because
    // answers() returns as soon as it sees no Converted folder.
    QTest::newRow("Converted missing") << QList<Answer>{Answer::Yes, Answer::Ok} << false << 0
                                       << QStringList{first, "Run-time error '76':\n\nPath not found"} << "" << 0;
    // With the second gallery's fifth picture removed, gallery 1 and the second gallery's first
    // four pictures are copied before error 53: 16 + 4 files.
    QTest::newRow("a copy fails half way") << QList<Answer>{Answer::Yes, Answer::Yes, Answer::Ok} << true << 1
                                           << QStringList{first, after[0], "Run-time error '53':\n\nFile not found"}
                                           << "Pictures/Tavi/Tavi5.vyp" << 16 + 4;
}

void TestExport::answers()
{
    QFETCH(QList<Answer>, script);
    QFETCH(bool, withConverted);
    QFETCH(int, galleriesCopied);
    QFETCH(QStringList, boxes);
    QFETCH(QString, missing);
    QFETCH(int, filesLeft);

    // The missing picture is removed before the form loads, so the export meets it part way
    // through.
    InstallationFolder installation(withConverted);
    if (!missing.isEmpty())
        QVERIFY(QFile::remove(installation.path(missing)));
    // An earlier export's file, to be replaced without a question.
    if (withConverted) {
        // Same name as the first gallery's first target; only the row that answers No at once
        // expects these bytes to survive.
        QFile old(installation.path("Converted/Anzel.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier, different file");
    }
    // Installed before loadedMainWindow so the form picks up the scripted box rather than a real
    // one.
    ServiceSwap<ScriptedMessageBox> answers(std::make_unique<ScriptedMessageBox>(script));
    const auto form = loadedMainWindow();
    // Only the full run shows the window, because only that row compares the bar's pixels on the
    // screen.
    if (galleriesCopied == 5) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    form->action("Files")->trigger();

    // Every box must be recorded before trigger returns; the checks below read the results
    // straight afterwards.
    QCOMPARE(answers->asked().size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const auto& box = answers->asked()[i];
        QVERIFY2(box.text.startsWith(boxes[i]), qPrintable(box.text));
        QCOMPARE(box.title, "Trelvane Audio Player");
        // The error and final boxes are not yes/no boxes, so only the prompts must carry the
        // question icon.
        if (box.buttons == platform::Buttons::YesNo)
            QCOMPARE(box.icon, platform::Icon::Question);
    }
    // Every scripted answer must be used: a longer script would hide a box that should have shown.
    QCOMPARE(answers->unanswered(), 0);

    if (!withConverted) {
        QVERIFY2(!QFileInfo::exists(installation.path("Converted")), "the export never makes the folder");
        return;
    }
    const QStringList files = QDir(installation.path("Converted")).entryList(QDir::Files);
    QCOMPARE(files.size(), filesLeft);
    // With nothing copied, the earlier file must not have been touched.
    if (galleriesCopied == 0)
        QCOMPARE(contentOf(installation.path("Converted/Anzel.jpg")), QByteArray("an earlier, different file"));
    // Each copy must hold exactly its .vyp source's bytes, under the same numbered name with a
    // .jpg extension.
    for (int g = 0; g < galleriesCopied; ++g)
        for (int k = 1; k <= 16; ++k) {
            const QString name = numbered(members[g], k);
            QCOMPARE(contentOf(installation.path("Converted/" + name + ".jpg")),
                     contentOf(installation.path("Pictures/" + members[g] + "/" + name + ".vyp")));
        }
    QVERIFY(files.filter("Group").isEmpty());

    if (galleriesCopied == 5) {
        // Converted to RGB32 so that QImage equality compares pixels and not differing formats.
        const QImage strip = resources::assetImage("artProgressStrip").convertToFormat(QImage::Format_RGB32);
        auto* bar = form->client()->findChild<kit::PictureBox*>("Picture7");
        QCOMPARE(bar->image(), strip.copy(0, 0, 133, 13));
        // On the screen too, with no repaint asked for after the last step.
        QTRY_COMPARE(onScreen(bar).copy(2, 2, 133, 13), strip.copy(0, 0, 133, 13));
        // AutoRedraw and a ScaleWidth of 100 are left on the bar by the animation.
        QVERIFY2(bar->AutoRedraw() && bar->ScaleWidth() == 100, "the animation ran on the export bar");
        // The last box is the success message: information icon, a single Ok button.
        QCOMPARE(answers->asked().last().icon, platform::Icon::Information);
        QCOMPARE(answers->asked().last().buttons, platform::Buttons::Ok);
    }
}

// The scripted copier records the copies it is asked for, in order; the test expects the 20th to
// fail and the 19 before it to stay.
void TestExport::aFailedCopyKeepsTheCopiesBeforeIt()
{
    InstallationFolder installation;
    ServiceSwap<ScriptedFileCopier> copier(std::make_unique<ScriptedFileCopier>(20));
    ServiceSwap<ScriptedMessageBox> answers(
        std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Yes, Answer::Yes, Answer::Ok}));
    const auto form = loadedMainWindow();

    form->action("Files")->trigger();

    // The copies go in gallery and picture order; the 20th is Tavi's fourth.
    QCOMPARE(copier->copies().size(), 20);
    // The copier is handed backslash paths relative to the installation folder.
    QCOMPARE(copier->copies()[0], qMakePair(QString("Pictures\\Anzel\\Anzel.vyp"), QString("Converted\\Anzel.jpg")));
    QCOMPARE(copier->copies()[16], qMakePair(QString("Pictures\\Tavi\\Tavi.vyp"), QString("Converted\\Tavi.jpg")));
    QCOMPARE(copier->copies()[19], qMakePair(QString("Pictures\\Tavi\\Tavi4.vyp"), QString("Converted\\Tavi4.jpg")));
    // 16 files from gallery 1 plus the second gallery's first three.
    QCOMPARE(QDir(installation.path("Converted")).entryList(QDir::Files).size(), 19);
    QCOMPARE(answers->asked().size(), 3);
    // The report names both the failure and the target that failed.
    QVERIFY2(answers->asked().last().text.contains("Disk full"), qPrintable(answers->asked().last().text));
    QVERIFY(answers->asked().last().text.contains("Converted\\Tavi4.jpg"));
}

// Three ways to make the same copy fail, each with its own error report.
enum class Failure { MissingSource, DiskFull, ReadOnlyTarget };

void TestExport::aFailureInAGalleryKeepsItsCopiesBeforeIt_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("report");
    // Each fails at the fifth copy of the second gallery, Tavi5.
    QTest::newRow("a missing source") << Failure::MissingSource << "Run-time error '53':\n\nFile not found";
    QTest::newRow("the disk fills") << Failure::DiskFull << "Run-time error '61':\n\nDisk full";
    QTest::newRow("a read-only target") << Failure::ReadOnlyTarget << "Run-time error '70':\n\nPermission denied";
}

// The real copier's batches: one gallery's copies are flushed together, yet
// a failure at copy k leaves the k-1 before it whole and in place, the
// targets from k on as they were, and no temporary file.
void TestExport::aFailureInAGalleryKeepsItsCopiesBeforeIt()
{
    QFETCH(Failure, failure);
    QFETCH(QString, report);
    // Every row mounts or binds something, which needs the private mount namespace.
    QVERIFY2(g_namespaceProblem.isEmpty(), qPrintable(g_namespaceProblem));

    InstallationFolder installation;
    const QString converted = installation.path("Converted");
    // Source path of gallery g (counted from zero), picture k.
    const auto picture = [&](int g, int k) {
        return installation.path("Pictures/" + members[g] + "/" + numbered(members[g], k) + ".vyp");
    };
    const auto target = [&](int g, int k) { return converted + "/" + numbered(members[g], k) + ".jpg"; };

    // Declared before any mount so the mount is undone however the test returns, including through
    // a failed QVERIFY.
    privatemounts::UnmountAtEnd unmountAtEnd;
    if (failure == Failure::DiskFull) {
        // Room for the first gallery, Tavi's first four, the earlier files
        // below and half of Tavi5: the fifth copy runs out of space.
        qint64 pages = 16 + pagesOf(QFileInfo(picture(1, 5)).size()) / 2;
        for (int k = 1; k <= 16; ++k)
            pages += pagesOf(QFileInfo(picture(0, k)).size());
        for (int k = 1; k <= 4; ++k)
            pages += pagesOf(QFileInfo(picture(1, k)).size());
        QString why;
        // The tmpfs covers Converted itself, so every target written below lands on it.
        QVERIFY2(privatemounts::mountTmpfs(converted, pages * 4096, &why), qPrintable(why));
        unmountAtEnd.set(converted);
    }
    // An earlier export of Tavi's gallery, to be replaced up to the failure.
    for (int k = 1; k <= 16; ++k) {
        QFile old(target(1, k));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier " + numbered(members[1], k).toUtf8());
    }
    if (failure == Failure::MissingSource)
        QVERIFY(QFile::remove(picture(1, 5)));
    if (failure == Failure::ReadOnlyTarget) {
        QString why;
        // Binds over a file that already exists, so this must come after the earlier files are
        // written.
        QVERIFY2(privatemounts::bindReadOnly(target(1, 5), &why), qPrintable(why));
        unmountAtEnd.set(target(1, 5));
    }

    ServiceSwap<ScriptedMessageBox> answers(
        std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Yes, Answer::Yes, Answer::Ok}));
    const auto form = loadedMainWindow();
    form->action("Files")->trigger();

    // The start prompt, the prompt after gallery 1, and the error box.
    QCOMPARE(answers->asked().size(), 3);
    QVERIFY2(answers->asked().last().text.startsWith(report), qPrintable(answers->asked().last().text));
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(contentOf(target(0, k)), contentOf(picture(0, k)));
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(contentOf(target(1, k)), contentOf(picture(1, k)));
    for (int k = 5; k <= 16; ++k)
        QCOMPARE(contentOf(target(1, k)), "earlier " + numbered(members[1], k).toUtf8());
    // Hidden is included so that any staging file whose name starts with a dot would be counted;
    // 32 is the two galleries' 16 targets each.
    const QStringList left = QDir(converted).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 32);
    QVERIFY2(left.filter(QRegularExpression("^\\.")).isEmpty(), qPrintable(left.join(' ')));
}

// Passes g_namespaceProblem to the test main so a failed namespace setup is reported by the mount
// test instead of stopping the run.
TRELVANE_SHELL_TEST_MAIN_WITH_MOUNTS(TestExport, g_namespaceProblem)
#include "test_export.moc"
