/*
 * Draws the installation's data files in memory: sixteen gallery pictures for each entry of a
 * fixed gallery list, start-up and shut-down logo screens for the first two galleries, and the
 * program icon as PNGs at six sizes. Each public function returns DataFile records, each pairing a
 * path relative to the installation folder with encoded bytes; none of them writes to disk. The
 * gallery list is built once and read by both picture and logo drawing, so its order decides which
 * galleries get logo screens. Pictures and screens are painted with QPainter into RGB32 images and
 * then handed to the encoders.
 */
#include "InstallData.h"

#include "ArtworkDrawing.h"
#include "Encoders.h"
#include "Sketch.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QtMath>

namespace artgen {

namespace {

// The installation's galleries, as their folders name them. The generator
// runs before the program's own layers are built, so it keeps this short
// list of what it draws for itself.
struct GalleryLook {
    // Folder name, used both as the directory under Pictures/ and Logos/ and as the stem of every
    // file name in it.
    QString folder;
    // Title painted across the top band of each gallery picture.
    QString subject;
    // The two ends of each picture's gradient; lighter and darker shades of them also colour the
    // shapes, the figure and the logo screens.
    QColor light;
    QColor dark;
};

// Built once on first call and shared by both drawing passes; its six entries give the 96
// pictures, and its first two are the only ones with logo screens.
const QList<GalleryLook>& galleryLooks()
{
    static const QList<GalleryLook> looks{
        {QStringLiteral("Anzel"), QStringLiteral("Anzel Corrow"), QColor(255, 170, 90), QColor(120, 20, 10)},
        {QStringLiteral("Tavi"), QStringLiteral("Tavi Brenmoor"), QColor(150, 230, 120), QColor(10, 70, 30)},
        {QStringLiteral("Idrav"), QStringLiteral("Idrenne Varnel"), QColor(130, 180, 255), QColor(10, 20, 100)},
        {QStringLiteral("Idrar"), QStringLiteral("Idrenne Ruskell"), QColor(220, 150, 255), QColor(60, 10, 90)},
        {QStringLiteral("Lioriel"), QStringLiteral("Lioriel Dunmere"), QColor(120, 240, 230), QColor(0, 80, 90)},
        {QStringLiteral("Group"), QStringLiteral("The Vyrelles"), QColor(255, 230, 120), QColor(90, 60, 0)},
    };
    return looks;
}

// Picture 1 carries no number in its name.
QString numbered(const QString& prefix, int k)
{
    // For folder "Tavi", k = 1 gives "Tavi" and k = 3 gives "Tavi3".
    return k == 1 ? prefix : prefix + QString::number(k);
}

// Most pictures fill the 520 x 520 box; a few are larger than the window
// shows, so that clipping can be seen, and a few smaller.
QSize pictureSize(int k)
{
    // Pictures 5 and 12 are wider than 520 and pictures 8 and 15 smaller; every other number gets
    // the square default.
    switch (k) {
    case 5: return {640, 600};
    case 12: return {720, 500};
    case 8: return {400, 360};
    case 15: return {320, 300};
    default: return {520, 520};
    }
}

QImage galleryPicture(int gallery, const GalleryLook& look, int k)
{
    const QSize size = pictureSize(k);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Seeded from gallery and picture number, for example 203 for gallery 2, picture 3, so each
    // pair gets its own seed.
    Random random(quint32(gallery * 100 + k));

    // Each picture has a composition of its own: the light falls from a
    // different side, and the shapes lie elsewhere.
    const double angle = k * 2 * M_PI / 16;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const QPointF swing(qCos(angle) * size.width() / 2, qSin(angle) * size.height() / 2);
    QLinearGradient sky(centre - swing, centre + swing);
    sky.setColorAt(0, look.light);
    sky.setColorAt(1, look.dark);
    p.fillRect(image.rect(), sky);
    // Between 6 and 10 shapes; k = 7 gives 6 + 2 = 8.
    for (int i = 0; i < 6 + k % 5; ++i) {
        // Odd shapes take shades of the light colour and even ones shades of the dark colour, each
        // a little lighter than the last.
        QColor shape = i % 2 ? look.light.lighter(110 + i * 5) : look.dark.lighter(150 + i * 10);
        shape.setAlpha(110);
        p.setPen(Qt::NoPen);
        p.setBrush(shape);
        // The top-left corner stays in the first 80% of each side, and each side of the box is at
        // least 40 pixels and at most 40% of the picture.
        const QRectF box(random.between(0, size.width() * 0.8), random.between(0, size.height() * 0.8),
                         random.between(40, size.width() * 0.4), random.between(40, size.height() * 0.4));
        (i + k) % 3 == 0 ? p.drawEllipse(box) : p.drawRoundedRect(box, 12, 12);
    }
    const double figureHeight = size.height() * random.between(0.35, 0.55);
    drawFigure(p, QPointF(size.width() * random.between(0.25, 0.75), size.height() * 0.92), figureHeight,
               look.dark.lighter(170), look.light.darker(200), k);

    p.setPen(Qt::white);
    p.setFont(boldFace(size.height() / 14.0));
    p.drawText(QRectF(0, 8, size.width(), size.height() / 10.0), Qt::AlignCenter, look.subject);
    p.setFont(boldFace(size.height() / 5.0));
    p.setPen(QColor(0, 0, 0, 150));
    // The number sits in the lower-left part; it is drawn once in translucent black moved 4 pixels
    // right and down, then in white on top, so it reads as shadowed text.
    const QRectF numberBox(size.width() * 0.05, size.height() * 0.55, size.width() * 0.5, size.height() * 0.35);
    p.drawText(numberBox.translated(4, 4), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("No. %1").arg(k));
    p.setPen(Qt::white);
    p.drawText(numberBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("No. %1").arg(k));
    return image;
}

// A logo screen as Windows shows it, drawn at 640 x 480 and squeezed into the
// 320 x 400 bitmap that Windows stretches back onto the screen.
QImage logoScreen(const GalleryLook& look, int screen)
{
    // The screen argument must be 1, 2 or 3, since it picks texts[screen - 1]; screen 3 also gets
    // a black-to-dark sky and orange text.
    QImage screenImage(640, 480, QImage::Format_RGB32);
    QPainter p(&screenImage);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, screen == 3 ? QColor(0, 0, 0) : look.dark);
    sky.setColorAt(1, screen == 3 ? look.dark : look.light.darker(120));
    p.fillRect(screenImage.rect(), sky);
    drawFigure(p, QPointF(320, 400), 260, look.light, look.dark.lighter(140), screen);
    drawWordMark(p, QRectF(80, 20, 480, 80), look.folder, Qt::white, QColor(30, 60, 230), 3);
    const QString texts[] = {QStringLiteral("Starting Windows..."),
                             QStringLiteral("Please wait while your computer shuts down."),
                             QStringLiteral("It's now safe to turn off your computer.")};
    p.setPen(screen == 3 ? QColor(255, 160, 40) : Qt::white);
    p.setFont(boldFace(24));
    p.drawText(QRectF(0, 420, 640, 50), Qt::AlignCenter, texts[screen - 1]);
    p.end();
    // Ignoring the aspect ratio squeezes the 640 x 480 drawing into 320 x 400.
    return screenImage.scaled(320, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Six galleries times sixteen pictures; gallery 2, picture 3 becomes "Pictures/Tavi/Tavi3.vyp",
// JPEG at quality 88.
QList<DataFile> drawGalleryPictures()
{
    QList<DataFile> files;
    for (int g = 0; g < galleryLooks().size(); ++g) {
        const GalleryLook& look = galleryLooks()[g];
        for (int k = 1; k <= 16; ++k)
            files.append({QStringLiteral("Pictures/%1/%2.vyp").arg(look.folder, numbered(look.folder, k)),
                          encodeJpeg(galleryPicture(g + 1, look, k), 88)});
    }
    return files;
}

QList<DataFile> drawLogoScreens()
{
    QList<DataFile> files;
    // Only the first two galleries in the list get screens.
    for (int g = 0; g < 2; ++g) {
        const GalleryLook& look = galleryLooks()[g];
        for (int screen = 1; screen <= 3; ++screen) {
            const QString name = numbered(look.folder, screen) + QStringLiteral(".bmp");
            const QImage bitmap = logoScreen(look, screen);
            // Each screen is written twice: as an 8-bit palette BMP in the gallery's own folder,
            // and below as an 80 x 100 24-bit preview in Logos/Sample/; the names carry the
            // folder, so previews of both galleries never collide.
            files.append({QStringLiteral("Logos/%1/%2").arg(look.folder, name), encodeBmp8(bitmap, cubePalette())});
            files.append({QStringLiteral("Logos/Sample/") + name,
                          encodeBmp24(bitmap.scaled(80, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))});
        }
    }
    return files;
}

// The icon is rendered fresh at each size, not scaled from one image, and saved as PNG through a
// QBuffer that writes straight into the byte array.
QList<DataFile> drawDesktopIcons()
{
    QList<DataFile> files;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        programIcon(size).save(&buffer, "PNG");
        // The size fills both halves of the folder name, so 48 gives "hicolor/48x48/apps/...".
        files.append({QStringLiteral("hicolor/%1x%1/apps/net.trelvane.AudioPlayer.png").arg(size), png});
    }
    return files;
}

} // namespace artgen
