/*
 * Checks kit::updateprogress, which paints a percentage bar and its label over a picture box
 * holding the golden progress strip, and checks the PictureBox draw modes it relies on. Each check
 * rebuilds the colours the strip should show, inverted under the bar the way a blue NOT-XOR pen
 * leaves it, and treats every pixel that differs as label. This tests bar end, label position and
 * label colour without a reference image. The screen tests compare what is shown with the box's
 * image, and the drawModes table checks sixteen raster modes channel by channel against their
 * Windows formulas.
 */
#include "kit/PictureBox.h"
#include "kit/ProgressPainter.h"
#include "kit/Units.h"
#include "resources/Artwork.h"
#include "support/KitTestMain.h"
#include "support/ScreenGrab.h"

#include <functional>

// A Windows raster operation on one colour channel: pen, destination.
using ChannelOp = std::function<int(int, int)>;
// Registers the std::function type so that a QTest data column can hold one channel formula per
// row.
Q_DECLARE_METATYPE(ChannelOp)

namespace {

// The pen the box draws with. Its channels 0, 0, 255 are why underBar inverts red and green and
// keeps blue: ~(0 ^ d) & 0xFF is 255 − d, and ~(255 ^ d) & 0xFF is d.
const QColor blue(0, 0, 255);

// The strip's top-left 133 x 13 pixels, the area inside the box's border. The screen tests cut the
// same rectangle at offset 2, 2 out of the 137 x 17 box.
QImage stripInside()
{
    return resources::assetImage("artProgressStrip").convertToFormat(QImage::Format_RGB32).copy(0, 0, 133, 13);
}

// The strip under a blue NOT-XOR bar: red and green inverted, blue kept.
QColor underBar(QColor strip) { return QColor(255 - strip.red(), 255 - strip.green(), strip.blue()); }

// A bar box as the main window has it: 137 x 17 with the golden strip, the
// window's font, blue drawing colour.
struct BarBox {
    QWidget form;
    // Placed in twips on `form`. 2055 x 255 twips are the 137 x 17 pixels the comment above names.
    kit::PictureBox box{&form, "Picture7", kit::twipsRect(2400, 3240, 2055, 255)};
    // The blue fore colour set here is the pen that underBar and the colour checks assume.
    BarBox()
    {
        box.setFont(kit::defaultFont());
        box.setPicture(resources::assetImage("artProgressStrip"));
        box.setForeColor(blue);
    }
};

// Where the painted image differs from the strip with a bar up to `barEnd`:
// those are the label's pixels.
struct LabelPixels {
    // Label pixels split by which side of the bar end they fall on, with their colours in the same
    // order as the points, and the rectangle enclosing all of them.
    QList<QPoint> leftOfBarEnd, rightOfBarEnd;
    QList<QColor> colourLeft, colourRight;
    QRect bounds;
};

// For each pixel the expected background is the strip, inverted left of barEnd; anything else
// counts as label. With barEnd 0 nothing is inverted, and with 133 everything is.
LabelPixels labelPixels(const QImage& painted, int barEnd)
{
    const QImage strip = stripInside();
    LabelPixels found;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QColor background = x < barEnd ? underBar(strip.pixelColor(x, y)) : strip.pixelColor(x, y);
            const QColor seen = painted.pixelColor(x, y);
            if (seen == background)
                continue;
            found.bounds |= QRect(x, y, 1, 1);
            (x < barEnd ? found.leftOfBarEnd : found.rightOfBarEnd) << QPoint(x, y);
            (x < barEnd ? found.colourLeft : found.colourRight) << seen;
        }
    return found;
}

// The first column whose top row (above any label) still shows the plain strip.
int barEndOf(const QImage& painted)
{
    // Row 0 holds no label pixels, so the first column there that equals the plain strip marks the
    // bar's end. A full bar never matches, so the result is the image width, 133.
    const QImage strip = stripInside();
    for (int x = 0; x < painted.width(); ++x)
        if (painted.pixelColor(x, 0) == strip.pixelColor(x, 0))
            return x;
    return painted.width();
}

} // namespace

class TestProgress final : public QObject {
    Q_OBJECT
private slots:
    void zeroShowsThePercentSignAloneAndNoBar();
    void hundredInvertsTheWholeBoxAndTheLabel();
    void fiftySplitsTheLabelAtTheMiddle();
    void eachCallStartsFromTheStrip();
    void leavesItsSettingsBehind();
    void longerLabelsStartFurtherLeft();
    void screenShowsThePersistentImage();
    void clearingShowsOnTheScreen();
    void drawModes_data();
    void drawModes();
};

void TestProgress::zeroShowsThePercentSignAloneAndNoBar()
{
    BarBox bar;
    kit::updateprogress(bar.box, 0);
    QCOMPARE(barEndOf(bar.box.image()), 0);
    const LabelPixels label = labelPixels(bar.box.image(), 0);
    QVERIFY(label.leftOfBarEnd.isEmpty());
    // More than 8 differing pixels show the sign is drawn at all. With no bar they all lie right
    // of column 0 and must be plain blue.
    QVERIFY2(label.rightOfBarEnd.size() > 8, "the \"%\" is drawn");
    for (const QColor& c : label.colourRight)
        QCOMPARE(c, blue);
    // "%" alone, centred both ways.
    QVERIFY2(qAbs(label.bounds.center().x() - 66) <= 2, qPrintable(QString::number(label.bounds.center().x())));
    // 6 is the middle row of the 13, as 66 is the middle column of the 133; both checks allow 2
    // pixels either way.
    QVERIFY2(qAbs(label.bounds.center().y() - 6) <= 2, qPrintable(QString::number(label.bounds.center().y())));
    QVERIFY2(label.bounds.width() < 12, "only the percent sign, no digits");
}

void TestProgress::hundredInvertsTheWholeBoxAndTheLabel()
{
    BarBox bar;
    kit::updateprogress(bar.box, 100);
    // At 100 the bar covers all 133 columns, so barEndOf finds no plain column and returns the
    // width.
    QCOMPARE(barEndOf(bar.box.image()), 133);
    const LabelPixels label = labelPixels(bar.box.image(), 133);
    QVERIFY(label.rightOfBarEnd.isEmpty());
    QVERIFY2(label.leftOfBarEnd.size() > 20, "\"100%\" is drawn");
    // Label pixels over the bar come out white.
    for (const QColor& c : label.colourLeft)
        QCOMPARE(c, QColor(Qt::white));
}

void TestProgress::fiftySplitsTheLabelAtTheMiddle()
{
    BarBox bar;
    kit::updateprogress(bar.box, 50);
    const int end = barEndOf(bar.box.image());
    // Half of 133 is 66.5, so the bar may end at either neighbouring column.
    QVERIFY2(end == 66 || end == 67, qPrintable(QString::number(end)));
    for (int y = 0; y < 13; y += 12) // rows without label pixels: the bar is a clean edge
        for (int x = 0; x < 133; ++x) {
            const QColor strip = stripInside().pixelColor(x, y);
            QCOMPARE(bar.box.image().pixelColor(x, y), x < end ? underBar(strip) : strip);
        }
    const LabelPixels label = labelPixels(bar.box.image(), end);
    QVERIFY2(!label.leftOfBarEnd.isEmpty() && !label.rightOfBarEnd.isEmpty(), "the label straddles the edge");
    for (const QColor& c : label.colourLeft)
        QCOMPARE(c, QColor(Qt::white));
    for (const QColor& c : label.colourRight)
        QCOMPARE(c, blue);
}

void TestProgress::eachCallStartsFromTheStrip()
{
    // One box steps through larger and smaller values, ending at 20. It must match a box drawn at
    // 20 once, so no call may leave an earlier bar or label behind.
    BarBox fresh, stepped;
    kit::updateprogress(fresh.box, 20);
    for (int value : {100, 60, 100, 20})
        kit::updateprogress(stepped.box, value);
    QCOMPARE(stepped.box.image(), fresh.box.image());
    QCOMPARE(barEndOf(stepped.box.image()), barEndOf(fresh.box.image()));

    for (int value = 0; value <= 100; value += 2)
        kit::updateprogress(stepped.box, value);
    // After fifty-one calls, Cls must give back the bare strip, so none of that drawing became
    // part of the picture.
    stepped.box.Cls();
    QCOMPARE(stepped.box.image(), stripInside());
}

void TestProgress::leavesItsSettingsBehind()
{
    BarBox bar;
    QVERIFY(!bar.box.AutoRedraw());
    kit::updateprogress(bar.box, 40);
    // The call turns AutoRedraw on, sets a scale 100 wide and leaves DrawMode 10, the R2_NOTXORPEN
    // row of the drawModes table. These settings stay in place after it returns.
    QVERIFY(bar.box.AutoRedraw());
    QCOMPARE(bar.box.ScaleWidth(), 100.0);
    QCOMPARE(bar.box.DrawMode(), 10);
    kit::updateprogress(bar.box, 42);
    QVERIFY(bar.box.AutoRedraw());
    bar.box.Cls();
    QCOMPARE(bar.box.image(), stripInside());
    // Cls also puts the drawing position back at 0, 0.
    QCOMPARE(bar.box.CurrentX(), 0.0);
    QCOMPARE(bar.box.CurrentY(), 0.0);
}

void TestProgress::longerLabelsStartFurtherLeft()
{
    BarBox two, hundred;
    kit::updateprogress(two.box, 2);
    kit::updateprogress(hundred.box, 100);
    const QRect twoLabel = labelPixels(two.box.image(), barEndOf(two.box.image())).bounds;
    const QRect hundredLabel = labelPixels(hundred.box.image(), 133).bounds;
    // "100%" must start left of "2%" while the two centres agree within 2 pixels, so the label is
    // centred rather than starting at a fixed column.
    QVERIFY2(hundredLabel.left() < twoLabel.left(),
             qPrintable(QStringLiteral("%1 vs %2").arg(hundredLabel.left()).arg(twoLabel.left())));
    QVERIFY(qAbs(hundredLabel.center().x() - twoLabel.center().x()) <= 2);
}

void TestProgress::screenShowsThePersistentImage()
{
    BarBox bar;
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    // Only the 133 x 13 inside is compared, cut at 2, 2 past the border, for an empty, a partial
    // and a full bar.
    for (int value : {0, 38, 100}) {
        kit::updateprogress(bar.box, value);
        QCOMPARE(bar.box.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(2, 2, 133, 13),
                 bar.box.image());
    }
}

void TestProgress::clearingShowsOnTheScreen()
{
    BarBox bar;
    bar.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.form));
    kit::updateprogress(bar.box, 100);
    // A full bar must first make the screen differ from the strip; otherwise the check after Cls
    // would prove nothing.
    QVERIFY(onScreen(&bar.box).copy(2, 2, 133, 13) != stripInside());
    bar.box.Cls();
    // Nothing asks for a repaint: the box must see to it itself.
    QTRY_COMPARE(onScreen(&bar.box).copy(2, 2, 133, 13), stripInside());
}

void TestProgress::drawModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<ChannelOp>("windows");

    // Each row pairs a DrawMode value with the Windows raster formula for one channel, pen p over
    // destination d.
    auto row = [](const char* name, int mode, ChannelOp f) { QTest::newRow(name) << mode << f; };
    row("R2_BLACK", 1, [](int, int) { return 0; });
    row("R2_NOTMERGEPEN", 2, [](int p, int d) { return ~(p | d); });
    row("R2_MASKNOTPEN", 3, [](int p, int d) { return ~p & d; });
    row("R2_NOTCOPYPEN", 4, [](int p, int) { return ~p; });
    row("R2_MASKPENNOT", 5, [](int p, int d) { return p & ~d; });
    row("R2_NOT", 6, [](int, int d) { return ~d; });
    row("R2_XORPEN", 7, [](int p, int d) { return p ^ d; });
    row("R2_NOTMASKPEN", 8, [](int p, int d) { return ~(p & d); });
    row("R2_MASKPEN", 9, [](int p, int d) { return p & d; });
    row("R2_NOTXORPEN", 10, [](int p, int d) { return ~(p ^ d); });
    row("R2_NOP", 11, [](int, int d) { return d; });
    row("R2_MERGENOTPEN", 12, [](int p, int d) { return ~p | d; });
    row("R2_COPYPEN", 13, [](int p, int) { return p; });
    row("R2_MERGEPENNOT", 14, [](int p, int d) { return p | ~d; });
    row("R2_MERGEPEN", 15, [](int p, int d) { return p | d; });
    row("R2_WHITE", 16, [](int, int) { return 255; });
}

void TestProgress::drawModes()
{
    QFETCH(int, mode);
    QFETCH(ChannelOp, windows);
    // Fixed pen and back colour. For example, R2_XORPEN gives red 0x35 ^ 0xA6 = 0x93.
    const QColor pen(0x35, 0xC9, 0x0F), destination(0xA6, 0x5C, 0xF0);

    QWidget form;
    kit::PictureBox box(&form, "Picture1", QRect(0, 0, 24, 14));
    box.setBackColor(destination);
    box.setForeColor(pen);
    box.setDrawMode(mode);
    box.LineBoxFilled(0, 0, box.ScaleWidth(), box.ScaleHeight());
    // ~ on an int gives a negative number, so each channel is masked to its low 8 bits. R2_NOT on
    // red gives ~0xA6 & 0xFF = 0x59.
    const QColor expected(windows(pen.red(), destination.red()) & 0xFF,
                          windows(pen.green(), destination.green()) & 0xFF,
                          windows(pen.blue(), destination.blue()) & 0xFF);
    // A corner, an inner point and a point near the far side must all carry that one colour, so
    // the fill covers the whole box.
    for (const QPoint at : {QPoint(0, 0), QPoint(10, 5), QPoint(19, 9)})
        QCOMPARE(box.image().pixelColor(at), expected);
}

TRELVANE_KIT_TEST_MAIN(TestProgress)
#include "test_progress.moc"
