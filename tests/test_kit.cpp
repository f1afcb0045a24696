#include "kit/ClassicStyle.h"
#include "kit/ClassicWindow.h"
#include "platform/ScreenCentring.h"
#include "kit/Design.h"
#include "kit/GraphicButton.h"
#include "kit/Label.h"
#include "kit/LineControl.h"
#include "kit/PictureBox.h"
#include "kit/Units.h"
#include "kit/WindowRegistry.h"
#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "support/CoordinatePicture.h"
#include "support/KitTestMain.h"
#include "support/LayoutCheck.h"
#include "support/ScreenGrab.h"
#include "support/ScriptedMessageBox.h"
#include "support/ServiceSwap.h"

#include <QApplication>
#include <QScreen>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// A picture whose every pixel tells its own coordinates, so that a grab
// shows exactly which part of it is on the screen.
QImage grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

class TestKit final : public QObject {
    Q_OBJECT
private slots:
    void twipsToPixels();
    void registryKeepsOneInstanceAndForgetsClosedOnes();
    void whiteLineIsWhiteWhateverItsColour();
    void pictureBoxHoldsAFittingPictureOnce();
    void designTableBuildsItsControls();
    void clickHandlersRunUnderTheGuardOrTheSilentTrap();
    void boldIsVisiblyBold_data();
    void boldIsVisiblyBold();
    void fontsFollowTheScreenDensity();
    void centringCountsTheFrame();
    void styleDrawsTheArrowsItIsAskedFor_data();
    void styleDrawsTheArrowsItIsAskedFor();
    void aNewCaptionLeavesNoTraceOfTheOld_data();
    void aNewCaptionLeavesNoTraceOfTheOld();
};

void TestKit::twipsToPixels()
{
    QCOMPARE(kit::twipsRect(120, 4200, 3735, 285), QRect(8, 280, 249, 19));
    QCOMPARE(kit::twipsPoint(-240, 6240), QPoint(-16, 416));
}

void TestKit::registryKeepsOneInstanceAndForgetsClosedOnes()
{
    int created = 0;
    auto make = [&] {
        ++created;
        return new kit::ClassicWindow(QStringLiteral("frmHelp"), {265, 276}, kit::TitleButton::Close);
    };
    auto& registry = kit::WindowRegistry::instance();
    QWidget* first = registry.open(QStringLiteral("frmHelp"), make);
    QWidget* again = registry.open(QStringLiteral("frmHelp"), make);
    QCOMPARE(again, first);
    QCOMPARE(created, 1);
    QVERIFY(first->isVisible());

    QPointer<QWidget> closed = first;
    first->close();
    QTRY_VERIFY2(closed.isNull(), "a closed window is unloaded");
    QCOMPARE(registry.find(QStringLiteral("frmHelp")), nullptr);
    QWidget* fresh = registry.open(QStringLiteral("frmHelp"), make);
    QCOMPARE(created, 2);
    fresh->close();
}

void TestKit::whiteLineIsWhiteWhateverItsColour()
{
    kit::ClassicWindow window(QStringLiteral("Form1"), {100, 40}, kit::TitleButton::Minimize);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setBackgroundColor(QColor(10, 20, 30));
    new kit::LineControl(window.client(), QStringLiteral("Line1"), QLine(-16, 20, 99, 20), Qt::black,
                         kit::DrawMode::White);
    const QImage shown = grab(window);
    for (int x : {0, 50, 99})
        QCOMPARE(shown.pixelColor(x, 20), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(50, 19), QColor(10, 20, 30));
    QCOMPARE(shown.pixelColor(50, 21), QColor(10, 20, 30));
}

void TestKit::pictureBoxHoldsAFittingPictureOnce()
{
    QWidget host;
    kit::PictureBox box(&host, QStringLiteral("Picture1"), kit::twipsRect(1920, 360, 7860, 7860));
    box.setAutoSize(true);
    const QImage picture = coordinatePicture({300, 200});
    box.setPicture(picture);
    // A picture that fills the box is held once: what is drawn over it takes
    // a copy of its own, and Cls brings the picture back.
    QVERIFY2(box.image().constBits() == box.picture().constBits(), "one copy of the picture");
    box.setForeColor(Qt::white);
    box.Print(QStringLiteral("Vyrelles"));
    QVERIFY(box.image() != picture);
    QCOMPARE(box.picture(), picture);
    box.Cls();
    QCOMPARE(box.image(), picture);
}

void TestKit::designTableBuildsItsControls()
{
    const QImage texture = coordinatePicture({520, 520});
    int fetched = 0;
    const kit::PictureSource pictures = [&](const QString& asset) {
        ++fetched;
        return asset == "artBackground" ? QPixmap::fromImage(texture) : QPixmap();
    };
    const kit::Design design{
        kit::label("Label1", 1920, 240, 3615, 495).caption("Startup/Shutdown Screens").fore(kit::rgb(255, 0, 255))
            .back(Qt::black).font("Times New Roman", 15.75, true),
        kit::frame("Frame1", 120, 600, 3000, 3000).caption("Select Picture"),
        kit::graphicButton("Command2", 120, 240, 975, 315).in("Frame1").caption("GO!").picture("artBackground"),
        kit::pictureBox("Picture1", 120, 4200, 3735, 285).back(kit::rgb(0, 0, 128)).picture("artBackground"),
        kit::graphicButton("Command1", 360, 3240, 975, 315).caption("Preview").picture("artBackground").tab(-1),
    };
    kit::ClassicWindow window("frmStartup", {497, 467}, kit::TitleButton::Close);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const kit::Controls controls = kit::build(window.client(), design, pictures);

    const QStringList differences = layoutDifferences(&window, design);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    QCOMPARE(controls.names(), (QStringList{"Label1", "Frame1", "Command2", "Picture1", "Command1"}));
    // Twips become whole pixels; a control in a frame is placed in the frame.
    QCOMPARE(controls["Picture1"]->geometry(), QRect(8, 280, 249, 19));
    QCOMPARE(controls["Command2"]->parentWidget(), controls["Frame1"]);
    QCOMPARE(controls["Command2"]->geometry(), QRect(8, 16, 65, 21));
    QCOMPARE(controls.get<kit::PictureBox>("Picture1")->image().pixelColor(5, 7), texture.pixelColor(5, 7));
    QCOMPARE(fetched, 1); // three rows show the texture; it is fetched once
    // Labels and frames take no focus; the others follow their tab places,
    // row order where none is given.
    QCOMPARE(tabOrder(&window), (QStringList{"Command1", "Command2", "Picture1"}));
}

void TestKit::clickHandlersRunUnderTheGuardOrTheSilentTrap()
{
    ServiceSwap<ScriptedMessageBox> boxes(std::make_unique<ScriptedMessageBox>(QList<platform::Answer>{platform::Answer::Ok}));
    QWidget host;
    const kit::Controls controls = kit::build(&host, {kit::button("Command1", 0, 0, 975, 315).caption("Preview"),
                                                      kit::button("Command2", 0, 400, 975, 315).caption("GO!")});
    QStringList steps;
    controls.onClick("Command1", [&] {
        steps << "before";
        throw platform::AppError(platform::ErrorCode::PathNotFound, "C:\\Windows\\Logow.sys");
        steps << "after";
    });
    controls.onClick("Command2", [&] {
        platform::runTrapped([&] {
            steps << "trapped";
            throw platform::AppError(platform::ErrorCode::DeviceUnavailable, "song.taf");
        });
        steps << "goes on";
    });

    QTest::mouseClick(controls.get<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(steps, QStringList{"before"});
    QCOMPARE(boxes->asked().size(), 1);
    QVERIFY2(boxes->asked().first().text.contains("Path not found"), qPrintable(boxes->asked().first().text));

    QTest::mouseClick(controls.get<QPushButton>("Command2"), Qt::LeftButton);
    QCOMPARE(steps, (QStringList{"before", "trapped", "goes on"}));
    QCOMPARE(boxes->asked().size(), 1); // the silent trap shows nothing
}

namespace {

// How many pixels a text darkens, drawn as a window of that density would.
int inkOf(const QFont& font, const QString& text)
{
    const qreal ratio = qApp->devicePixelRatio();
    QImage image(QSize(400, 80) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 60, text);
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

void TestKit::boldIsVisiblyBold_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::newRow("the clock, Tahoma 18 pt") << "Tahoma" << 18.0;
    QTest::newRow("the notice, Tahoma 8.25 pt") << "Tahoma" << 8.25;
    QTest::newRow("the splash title, Arial 15.75 pt") << "Arial" << 15.75;
    QTest::newRow("the About title, MS Sans Serif 12 pt") << "MS Sans Serif" << 12.0;
}

void TestKit::boldIsVisiblyBold()
{
    QFETCH(QString, face);
    QFETCH(double, points);
    const QString text = "12:05:09 PM";
    const int bold = inkOf(kit::classicFont(face, points, true), text);
    const int regular = inkOf(kit::classicFont(face, points, false), text);
    QVERIFY2(bold > regular * 1.3, qPrintable(QString("bold %1, regular %2 dark pixels").arg(bold).arg(regular)));
}

void TestKit::fontsFollowTheScreenDensity()
{
    // Runs at one and at two device pixels a pixel (a ctest entry of its own).
    const bool highDensity = qApp->devicePixelRatio() > 1;
    for (double points : {8.25, 9.0}) {
        const QFontInfo drawn(kit::classicFont("MS Sans Serif", points));
        const bool scalable = QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName());
        QVERIFY2(scalable == highDensity,
                 qPrintable(QString("%1 pt at ratio %2 is drawn with %3").arg(points).arg(qApp->devicePixelRatio()).arg(drawn.family())));
    }
    // Above its bitmap size it is scalable at any density.
    const QFontInfo large(kit::classicFont("MS Sans Serif", 13.5, true));
    QVERIFY(QFontDatabase::isSmoothlyScalable(large.family(), large.styleName()));

    // Text as the screen shows it: the device pixels of one line.
    const qreal ratio = qApp->devicePixelRatio();
    const auto drawn = [ratio](const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        QImage image((QSizeF(metrics.horizontalAdvance(text) + 8, metrics.height() + 4) * ratio).toSize(),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, 2 + metrics.ascent()), text);
        return image;
    };
    const auto isInk = [](QRgb pixel) { return qGray(pixel) < 160; };
    const auto columnHasInk = [&](const QImage& image, int x) {
        for (int y = 0; y < image.height(); ++y)
            if (isInk(image.pixel(x, y)))
                return true;
        return false;
    };

    // Words stay whole: no gap inside a word wider than the classic face's
    // widest, two pixels, scaled ("Rew inds" was the hinting of one density
    // drawn at another).
    for (const char* word : {"Rewinds", "Backwards", "Viewer", "Down"}) {
        const QImage image = drawn(kit::classicFont("MS Sans Serif", 8.25), word);
        int first = -1, last = -1, widestGap = 0, gap = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (!columnHasInk(image, x)) {
                ++gap;
                continue;
            }
            if (first >= 0)
                widestGap = std::max(widestGap, gap);
            else
                first = x;
            last = x;
            gap = 0;
        }
        QVERIFY(last > first);
        QVERIFY2(widestGap <= 2 * ratio,
                 qPrintable(QString("\"%1\" has a gap of %2 device pixels at ratio %3").arg(word).arg(widestGap).arg(ratio)));
    }

    // "Fixedsys" grows with the screen as the other faces do: its capitals,
    // nine pixels high at one pixel a pixel, stand that times the ratio.
    const auto inkRows = [&](const QImage& image) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isInk(image.pixel(x, y))) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int capitals = inkRows(drawn(kit::classicFont("Fixedsys", 9), "STARTUP"));
    QVERIFY2(capitals >= int(9 * ratio), qPrintable(QString("Fixedsys capitals are %1 device pixels high at ratio %2")
                                                   .arg(capitals).arg(ratio)));

    // Bold is bold at every density: clearly more ink than the regular weight.
    const auto ink = [&](const QImage& image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    const QString copyright = "Copyright (C) 2001 Trelvane Software";
    const qint64 bold = ink(drawn(kit::classicFont("Tahoma", 8.25, true), copyright));
    const qint64 regular = ink(drawn(kit::classicFont("Tahoma", 8.25, false), copyright));
    QVERIFY2(bold > regular * 1.2, qPrintable(QString("bold %1, regular %2 at ratio %3").arg(bold).arg(regular).arg(ratio)));
}

void TestKit::centringCountsTheFrame()
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize client(505, 442);
    // A title bar of 24 pixels and borders of 4: the whole window is centred,
    // so the client area sits half the difference below the middle.
    const QMargins frame(4, 24, 4, 4);
    const QPoint topLeft = platform::centredFramePosition(client, frame);
    const QRect outer(topLeft, client.grownBy(frame));
    QVERIFY(qAbs(outer.center().x() - free.center().x()) <= 1);
    QVERIFY(qAbs(outer.center().y() - free.center().y()) <= 1);
    const QRect inner(topLeft + QPoint(frame.left(), frame.top()), client);
    QCOMPARE(inner.center().y() - outer.center().y(), (frame.top() - frame.bottom()) / 2);
    // Without a frame, the client area is what is centred.
    QCOMPARE(QRect(platform::centredFramePosition(client, {}), client).center(), free.center());
}

// The style draws the arrows that the menu bar and the calendar ask for at
// the start, rather than reading them from picture files. A calendar arrow's
// broad side lies away from where it points.
void TestKit::styleDrawsTheArrowsItIsAskedFor_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("pointing"); // -1 left, 1 right, 0 either
    QTest::newRow("previous month") << int(QStyle::SP_ArrowLeft) << -1;
    QTest::newRow("next month") << int(QStyle::SP_ArrowRight) << 1;
    QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 0;
    QTest::newRow("menu overflow, upright") << int(QStyle::SP_ToolBarVerticalExtensionButton) << 0;
}

void TestKit::styleDrawsTheArrowsItIsAskedFor()
{
    QFETCH(int, which);
    QFETCH(int, pointing);
    kit::ClassicStyle style;
    const QImage arrow = style.standardIcon(QStyle::StandardPixmap(which)).pixmap(16, 16).toImage();
    QList<int> inkPerColumn;
    for (int x = 0; x < arrow.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < arrow.height(); ++y)
            ink += qAlpha(arrow.pixel(x, y)) > 128 && qGray(arrow.pixel(x, y)) < 64;
        if (ink > 0)
            inkPerColumn << ink;
    }
    QVERIFY2(inkPerColumn.size() >= 3, "the arrow is drawn");
    if (pointing != 0)
        QCOMPARE(inkPerColumn.first() < inkPerColumn.last(), pointing < 0);
}

void TestKit::aNewCaptionLeavesNoTraceOfTheOld_data()
{
    QTest::addColumn<bool>("colouredFromTheStart");
    QTest::addColumn<bool>("colouredLater");
    QTest::newRow("transparent") << false << false;
    QTest::newRow("transparent, then given a back colour") << false << true;
    QTest::newRow("coloured from the start") << true << false;
}

void TestKit::aNewCaptionLeavesNoTraceOfTheOld()
{
    QFETCH(bool, colouredFromTheStart);
    QFETCH(bool, colouredLater);
    // The label whose caption changes, and one that has shown the new
    // caption from the start, each in a window of its own: once repainted,
    // the first must show exactly what the second shows, at any scale.
    struct Shown {
        QWidget window;
        kit::Label label{&window, QStringLiteral("Label1"), QRect(10, 10, 280, 40), QString()};
    };
    Shown changing, fresh;
    for (Shown* shown : {&changing, &fresh}) {
        shown->window.setAutoFillBackground(true);
        shown->window.setPalette(QPalette(Qt::white));
        shown->window.resize(300, 60);
        shown->label.setForeColor(Qt::black);
        if (colouredFromTheStart || (shown == &fresh && colouredLater))
            shown->label.setBackColor(Qt::white);
    }
    changing.label.setCaption(QStringLiteral("THIS BOX DISPLAYS THE PATH OF THE FILE"));
    fresh.label.setCaption(QStringLiteral("C"));
    for (Shown* shown : {&changing, &fresh}) {
        shown->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown->window));
    }
    if (colouredLater)
        changing.label.setBackColor(Qt::white);
    QTRY_VERIFY2(onScreen(&changing.label) != onScreen(&fresh.label), "the old caption is on the screen");

    changing.label.setCaption(QStringLiteral("C"));
    QTRY_VERIFY2(onScreen(&changing.label) == onScreen(&fresh.label), "the old caption leaves no trace");
}

TRELVANE_KIT_TEST_MAIN(TestKit)
#include "test_kit.moc"
