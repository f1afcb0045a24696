/*
 * Drives gallery windows through their buttons and checks what they show, load and print. Each
 * test first builds an installation folder fixture. fileOf relies on the current directory holding
 * the Pictures folder, because PicturePath gives relative paths. Windows built on the stack have
 * WA_DeleteOnClose turned off, so closing them cannot delete an object the stack still owns. The
 * menu test instead opens windows through the main window and waits for close to delete them.
 * asShown brings every image to RGB32, so comparisons go by pixels and not by storage format.
 */
#include "app/Form1.h"
#include "gallery/GalleryWindow.h"
#include "GalleryFixture.h"
#include "kit/PictureBox.h"
#include "kit/WindowRegistry.h"
#include "resources/Artwork.h"
#include "support/LayoutCheck.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedServices.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QPushButton>

using gallery::GallerySet;
using gallery::GalleryWindow;

namespace {

QImage asShown(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }

QImage fileOf(const gallery::GalleryEntry& entry, int k)
{
    QString path = gallery::PicturePath(entry, k);
    // PicturePath joins with backslashes, and QImage wants forward slashes here, so they are
    // swapped before the file is read.
    path.replace('\\', '/');
    return asShown(QImage(path));
}

} // namespace

class TestGalleryWindow final : public QObject {
    Q_OBJECT
private slots:
    void sixWindows_data();
    void sixWindows();
    void everyClickReadsTheFileAgainAndPrintSendsThePictureShown();
    void missingPictureIsReportedAndTheBoxKept();
    void namesMatchWhateverTheirCaseOnDisk();
    void aLargePictureIsCutAtTheWindowsEdges();
    void viewMenuOpensOneFreshWindow();
};

void TestGalleryWindow::sixWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("printButton");
    QTest::addColumn<QSize>("hintSize");
    QTest::newRow("frmAnzel") << "frmAnzel" << "Anzel Corrow's Gallery" << "Print" << QSize(113, 105);
    QTest::newRow("frmTavi") << "frmTavi" << "Tavi Brenmoor's Gallery" << "Print2" << QSize(113, 121);
    QTest::newRow("frmIdrav") << "frmIdrav" << "Idrenne Varnel's Gallery" << "Print4" << QSize(113, 121);
    QTest::newRow("frmIdrar") << "frmIdrar" << "Idrenne Ruskell's Gallery" << "Print5" << QSize(121, 105);
    QTest::newRow("frmLioriel") << "frmLioriel" << "Loriel Dunmere's Gallery" << "Print6" << QSize(121, 105);
    QTest::newRow("frmGroup") << "frmGroup" << "Group Gallery" << "Print3" << QSize(113, 121);
}

void TestGalleryWindow::sixWindows()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, printButton);
    QFETCH(QSize, hintSize);
    InstallationFolder installation;

    // byWindow is dereferenced without a check, so every row must name one of the six windows.
    GalleryWindow gallery(*GallerySet::byWindow(window));
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(gallery.objectName(), window);
    QCOMPARE(gallery.windowTitle(), caption);
    QCOMPARE(gallery.client()->size(), QSize(634, 455));
    auto* print = gallery.findChild<QPushButton*>(printButton);
    QVERIFY2(print, qPrintable(printButton));
    QCOMPARE(print->text(), "Print");
    QCOMPARE(print->geometry(), QRect(16, 352, 73, 25));
    QCOMPARE(gallery.findChild<QWidget*>("Label2")->geometry(), QRect(QPoint(8, 416), hintSize));
    QCOMPARE(gallery.findChild<QWidget*>("Frame1")->geometry(), QRect(8, 16, 105, 393));
    QStringList order{"Picture1"};
    for (int k = 1; k <= 16; ++k)
        order << QStringLiteral("Command%1").arg(k);
    // Tab order runs from Picture1 through Command1 to Command16 and ends on the print button,
    // whose name differs per window.
    QCOMPARE(tabOrder(&gallery), order << printButton);

    // Before any button: the texture, in a 524 x 524 box.
    QCOMPARE(gallery.viewer()->geometry(), QRect(128, 24, 524, 524));
    QCOMPARE(gallery.viewer()->image(), asShown(resources::assetImage("artBackground")));

    // Button 16 is clicked twice to show that a repeated click on the same button loads and shows
    // the same picture again.
    for (int k : {1, 10, 16, 16}) {
        auto* button = gallery.findChild<QPushButton*>(QStringLiteral("Command%1").arg(k));
        QCOMPARE(button->text(), QString::number(k));
        // Odd buttons sit in the left column at x 16 and even ones at 56, two to a row, 40 pixels
        // apart: button 10 is at (56, 32 + 40 * 4) = (56, 192).
        QCOMPARE(button->pos(), QPoint(k % 2 ? 16 : 56, 32 + 40 * ((k - 1) / 2)));
        QTest::mouseClick(button, Qt::LeftButton);
        const QImage expected = fileOf(gallery.entry(), k);
        QVERIFY(!expected.isNull());
        // The viewer takes the picture's size plus 4, its 2-pixel border on each side, and keeps
        // its top-left corner at 128, 24.
        QCOMPARE(gallery.viewer()->size(), expected.size() + QSize(4, 4));
        QCOMPARE(gallery.viewer()->pos(), QPoint(128, 24));
        QCOMPARE(gallery.viewer()->image(), expected);
    }
}

void TestGalleryWindow::everyClickReadsTheFileAgainAndPrintSendsThePictureShown()
{
    InstallationFolder installation;
    // Both services are swapped for recording ones for the test's life, so that each load path and
    // each print can be read back afterwards.
    ServiceSwap<RecordingPictureLoader> loader(std::make_unique<RecordingPictureLoader>());
    ServiceSwap<RecordingPrinter> printer(std::make_unique<RecordingPrinter>());
    GalleryWindow gallery(*GallerySet::byWindow("frmLioriel"));
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* print = gallery.findChild<QPushButton*>("Print6");

    // Printing before any picture button is clicked sends the background texture, which is the
    // viewer's starting image.
    QTest::mouseClick(print, Qt::LeftButton);
    for (int k : {10, 10, 1})
        QTest::mouseClick(gallery.findChild<QPushButton*>(QStringLiteral("Command%1").arg(k)), Qt::LeftButton);
    QTest::mouseClick(print, Qt::LeftButton);

    // Clicking 10 twice logs two loads of the same path, so nothing is cached between clicks.
    QCOMPARE(loader->paths(), (QStringList{"Pictures\\Lioriel\\Lioriel10.vyp", "Pictures\\Lioriel\\Lioriel10.vyp",
                                           "Pictures\\Lioriel\\Lioriel.vyp"}));
    QCOMPARE(printer->printed().size(), 2);
    QCOMPARE(asShown(printer->printed()[0].first), asShown(resources::assetImage("artBackground")));
    // Each entry of printed() is a pair whose first member is the image sent; the second print
    // carries picture 1, the last one clicked.
    QCOMPARE(asShown(printer->printed()[1].first), fileOf(gallery.entry(), 1));
}

void TestGalleryWindow::missingPictureIsReportedAndTheBoxKept()
{
    InstallationFolder installation;
    // Only picture 7 is removed, so picture 3 still loads first and gives the image that must
    // survive the failed click.
    QVERIFY(QFile::remove(installation.path("Pictures/Tavi/Tavi7.vyp")));
    // One OK answer is scripted for the single message expected, and asked() records what that box
    // was asked to show.
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<platform::Answer>{platform::Answer::Ok}));

    GalleryWindow gallery(*GallerySet::byWindow("frmTavi"));
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::mouseClick(gallery.findChild<QPushButton*>("Command3"), Qt::LeftButton);
    const QImage before = gallery.viewer()->image();
    QTest::mouseClick(gallery.findChild<QPushButton*>("Command7"), Qt::LeftButton);
    QCOMPARE(boxes->asked().size(), 1);
    QVERIFY(boxes->asked().first().text.contains("File not found"));
    QVERIFY(boxes->asked().first().text.contains("Pictures\\Tavi\\Tavi7.vyp"));
    QCOMPARE(gallery.viewer()->image(), before);
    QCOMPARE(gallery.viewer()->image(), fileOf(gallery.entry(), 3));
}

void TestGalleryWindow::namesMatchWhateverTheirCaseOnDisk()
{
    InstallationFolder installation;
    // The folders and the file get other cases on disk, while PicturePath still asks for the
    // mixed-case names, so the load must match names regardless of case.
    QVERIFY(QDir().rename(installation.path("Pictures"), installation.path("pictures")));
    QVERIFY(QDir().rename(installation.path("pictures/Anzel"), installation.path("pictures/anzel")));
    QVERIFY(QFile::rename(installation.path("pictures/anzel/Anzel.vyp"), installation.path("pictures/anzel/ANZEL.VYP")));

    GalleryWindow gallery(*GallerySet::byWindow("frmAnzel"));
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    QTest::mouseClick(gallery.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(gallery.viewer()->image(), asShown(QImage(installation.path("pictures/anzel/ANZEL.VYP"))));
}

void TestGalleryWindow::aLargePictureIsCutAtTheWindowsEdges()
{
    InstallationFolder installation;
    GalleryWindow gallery(*GallerySet::byWindow("frmIdrar"));
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    const QSize windowSize = gallery.size();
    QTest::mouseClick(gallery.findChild<QPushButton*>("Command12"), Qt::LeftButton);
    const QImage picture = fileOf(gallery.entry(), 12);
    // The picture must reach past the client area from the viewer's corner at 128, 24 (634 - 128 =
    // 506 and 455 - 24 = 431), or the test would say nothing about cutting.
    QVERIFY(picture.width() > 506 && picture.height() > 431);

    // The window keeps its size: a large picture does not grow it.
    QCOMPARE(gallery.size(), windowSize);
    const QImage shown = gallery.client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(634, 455));
    // The picture starts inside the box's 2-pixel border at 130, 26 and runs
    // past the client area's right and bottom edges.
    QCOMPARE(shown.copy(130, 26, 504, 429), picture.copy(0, 0, 504, 429));
}

void TestGalleryWindow::viewMenuOpensOneFreshWindow()
{
    InstallationFolder installation;
    const auto form = loadedMainWindow();

    // Triggering the menu item twice must still leave exactly one visible group window.
    form->action("Picture6")->trigger();
    form->action("Picture6")->trigger();
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        open += window->objectName() == "frmGroup" && window->isVisible();
    QCOMPARE(open, 1);

    auto* group = qobject_cast<GalleryWindow*>(kit::WindowRegistry::instance().find("frmGroup"));
    QVERIFY(group);
    QTest::mouseClick(group->findChild<QPushButton*>("Command5"), Qt::LeftButton);
    QCOMPARE(group->viewer()->image(), fileOf(group->entry(), 5));
    // The QPointer goes null once the window is deleted; deletion after close may come later,
    // hence QTRY_VERIFY.
    QPointer<QWidget> closed = group;
    group->close();
    QTRY_VERIFY(closed.isNull());

    form->action("Picture6")->trigger();
    auto* fresh = qobject_cast<GalleryWindow*>(kit::WindowRegistry::instance().find("frmGroup"));
    QVERIFY(fresh);
    // A window opened after the old one was deleted starts on the texture, not on picture 5.
    QCOMPARE(fresh->viewer()->image(), asShown(resources::assetImage("artBackground")));
    fresh->close();
}

TRELVANE_SHELL_TEST_MAIN(TestGalleryWindow)
#include "test_gallerywindow.moc"
