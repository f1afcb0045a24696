/*
 * Checks that kit controls draw their pictures at exactly the expected pixels, by grabbing each
 * widget and comparing it with a region copied from its source picture. Both sides pass through
 * grab or asset, which convert to RGB32, so a compare fails only on differing pixels or sizes.
 * Data-driven slots pair a window or control name and its geometry with either an artwork asset or
 * a coordinate picture. Each slot builds and drops its own widgets, so no state is shared between
 * them.
 */
#include "kit/ClassicWindow.h"
#include "kit/GraphicButton.h"
#include "kit/ImageControl.h"
#include "kit/PictureBox.h"
#include "kit/Units.h"
#include "resources/Artwork.h"
#include "support/CoordinatePicture.h"

#include <QApplication>
#include <QTest>

namespace {

// RGB32 leaves out alpha, so grabbed and source images compare by colour and size alone.
QImage grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
QImage asset(const char* name) { return resources::assetImage(name).convertToFormat(QImage::Format_RGB32); }

} // namespace

// Each drawing rule of the artwork, shown by its controls with their real
// assets, and with a picture whose pixels say where they lie, on which any
// shift or cut shows.
class TestDrawingRules final : public QObject {
    Q_OBJECT
private slots:
    void windowBackgroundShowsTheTopLeftOfThePicture_data();
    void windowBackgroundShowsTheTopLeftOfThePicture();
    void pictureBoxShowsTheTopLeftInsideItsBorder_data();
    void pictureBoxShowsTheTopLeftInsideItsBorder();
    void imageControlHasThePicturesSize();
    void graphicalButtonShowsTheTexturesCentre_data();
    void graphicalButtonShowsTheTexturesCentre();
    void windowIconOffersBothFlagSizes();
    void blankPointerIsAlmostInvisible();
};

void TestDrawingRules::windowBackgroundShowsTheTopLeftOfThePicture_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("clientArea");
    QTest::newRow("main window") << "Form1" << asset("artBackground") << QSize(505, 442);
    QTest::newRow("help window") << "frmHelp" << asset("artBackground") << QSize(265, 276);
    QTest::newRow("logo installer") << "frmStartup" << asset("artBackground") << QSize(497, 467);
    QTest::newRow("About box, photo cut by 2 pixels") << "frmAbout" << asset("artAboutPhoto") << QSize(383, 287);
    // 520x520 is larger than 505x442 in both directions, so the picture is cut at the right and at
    // the bottom.
    QTest::newRow("coordinates, cut on both sides") << "Form1" << coordinatePicture({520, 520}) << QSize(505, 442);
}

void TestDrawingRules::windowBackgroundShowsTheTopLeftOfThePicture()
{
    QFETCH(QString, window);
    QFETCH(QImage, picture);
    QFETCH(QSize, clientArea);
    // QImage equality includes size, so the grab must be exactly clientArea: the widget itself is
    // the client area.
    kit::ClassicWindow shown(window, clientArea, kit::TitleButton::Close);
    shown.setAttribute(Qt::WA_DeleteOnClose, false);
    shown.setBackgroundPicture(QPixmap::fromImage(picture));
    // The expected picture is its own top-left clientArea rectangle: no scaling and no centring.
    QCOMPARE(grab(shown), picture.copy(QRect(QPoint(), clientArea)));
}

void TestDrawingRules::pictureBoxShowsTheTopLeftInsideItsBorder_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("inside"); // what shows inside the 2-pixel border
    // The inside sizes fit 15 twips per pixel less 2 pixels of border on each side: 2055/15 = 137
    // and 255/15 = 17, giving 133x13; 3495x2775 gives 233x185, so 229x181.
    QTest::newRow("progress strip, cut") << "Picture7" << QRect(2400, 3240, 2055, 255) << false
                                         << asset("artProgressStrip") << QSize(133, 13);
    QTest::newRow("framed logo, cut") << "Picture8" << QRect(120, 0, 3495, 2775) << false << asset("artFramedLogo")
                                      << QSize(229, 181);
    QTest::newRow("viewer, sized to the texture") << "Picture1" << QRect(1920, 360, 7860, 7860) << true
                                                  << asset("artBackground") << QSize(520, 520);
    QTest::newRow("coordinates, cut") << "Picture7" << QRect(2400, 3240, 2055, 255) << false
                                      << coordinatePicture({139, 26}) << QSize(133, 13);
    QTest::newRow("coordinates, box sized to them") << "Picture1" << QRect(1920, 360, 7860, 7860) << true
                                                    << coordinatePicture({300, 200}) << QSize(300, 200);
}

void TestDrawingRules::pictureBoxShowsTheTopLeftInsideItsBorder()
{
    QFETCH(QString, box);
    QFETCH(QRect, twips);
    QFETCH(bool, autoSize);
    QFETCH(QImage, picture);
    QFETCH(QSize, inside);
    QWidget form;
    kit::PictureBox shown(&form, box, kit::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    shown.setBackColor(QColor(0, 0, 128));
    shown.setAutoSize(autoSize);
    shown.setPicture(picture);
    if (autoSize)
        QCOMPARE(shown.geometry(), QRect(kit::twipsRect(twips.x(), twips.y(), 0, 0).topLeft(), inside + QSize(4, 4)));
    // image() holds only the part that shows, already cut to the inside.
    QCOMPARE(shown.image(), picture.copy(QRect(QPoint(), inside)));
    // Past the 2-pixel border, the picture's top-left must appear at (2,2).
    QCOMPARE(grab(shown).copy(QRect(QPoint(2, 2), inside)), picture.copy(QRect(QPoint(), inside)));
}

void TestDrawingRules::imageControlHasThePicturesSize()
{
    QWidget splash;
    kit::ImageControl image(&splash, "Image1", {16, 80}, resources::assetPixmap("artSplashLogo"));
    // The control takes its picture's size, 180x135, at the given position.
    QCOMPARE(image.geometry(), QRect(16, 80, 180, 135));
    QCOMPARE(grab(image), asset("artSplashLogo"));
}

void TestDrawingRules::graphicalButtonShowsTheTexturesCentre_data()
{
    QTest::addColumn<QImage>("texture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    for (const QSize size : {QSize(169, 25), QSize(65, 21), QSize(129, 21)})
        QTest::addRow("texture, %dx%d", size.width(), size.height()) << asset("artBackground") << size << "GO!";
    QTest::newRow("coordinates, 169x25")
        << coordinatePicture({520, 520}) << QSize(169, 25) << "Close Window";
}

void TestDrawingRules::graphicalButtonShowsTheTexturesCentre()
{
    QFETCH(QImage, texture);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    QWidget window;
    kit::GraphicButton button(&window, "Command1", QRect(QPoint(), size), caption, QPixmap::fromImage(texture));
    const QImage shown = grab(button);
    // The texture is centred, so the offset is negative when it is larger: for 169x25 on 520x520,
    // (-351/2, -495/2) truncates to (-175, -247), and probe (4,4) reads texture pixel (179, 251).
    const QPoint offset((size.width() - texture.width()) / 2, (size.height() - texture.height()) / 2);
    // Inside the bevel and left of the caption, the face is the texture.
    for (const QPoint probe : {QPoint(4, 4), QPoint(4, size.height() - 5)})
        QCOMPARE(shown.pixelColor(probe), texture.pixelColor(probe - offset));
}

void TestDrawingRules::windowIconOffersBothFlagSizes()
{
    kit::ClassicWindow gallery("frmAnzel", {634, 455}, kit::TitleButton::Close);
    gallery.setAttribute(Qt::WA_DeleteOnClose, false);
    gallery.setWindowIcon(resources::assetIcon("icoFlag"));
    const QList<QSize> sizes = gallery.windowIcon().availableSizes();
    // availableSizes lists the images the icon holds, so 16x16 and 32x32 must both be real images,
    // not scaled from one.
    QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)), "both images of the flag");
}

void TestDrawingRules::blankPointerIsAlmostInvisible()
{
    const QCursor pointer = resources::assetCursor("curBlank");
    // ARGB32 keeps the alpha channel that the checks read.
    const QImage image = pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // Transparent at the hot spot's corner but opaque at (31,31), so at least one pixel still
    // shows.
    QCOMPARE(qAlpha(image.pixel(31, 31)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(pointer.hotSpot(), QPoint(0, 0));
}

QTEST_MAIN(TestDrawingRules)
#include "test_drawingrules.moc"
