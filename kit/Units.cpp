#include "Units.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>

namespace kit {

QRect twipsRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

QPoint twipsPoint(int x, int y) { return {px(x), px(y)}; }

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

namespace {

// Text is drawn at more than one device pixel a pixel (a 2x desktop).
bool highDensity()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && qGuiApp->devicePixelRatio() > 1;
}

// The face that draws a classic face at that size and weight here.
QString faceFor(const QString& face, double points, bool bold)
{
    const bool aboveTheBitmaps = points > 9 || highDensity();
    // The free "MS Sans Serif" is a bitmap face whose one usable strike is
    // the classic 8 pt at one pixel a pixel; larger sizes, and every size on
    // a high-density screen, are drawn as later Windows draws them, with its
    // scalable successor.
    if (face == QLatin1String("MS Sans Serif") && aboveTheBitmaps)
        return QStringLiteral("Microsoft Sans Serif");
    // The free "Tahoma" draws its bold with regular stems above its bitmap
    // sizes; a humanist face with a true bold stands in there.
    if (face == QLatin1String("Tahoma") && bold && aboveTheBitmaps)
        return QStringLiteral("DejaVu Sans");
    // The free "Fixedsys" has its one bitmap size alone, which would stay
    // that small on a high-density screen: a scalable monospace face there.
    if (face == QLatin1String("Fixedsys") && highDensity())
        return QStringLiteral("DejaVu Sans Mono");
    return face;
}

} // namespace

QFont classicFont(const QString& face, double points, bool bold)
{
    const bool overstruck = bold && face == QLatin1String("MS Sans Serif") && points <= 9;
    QFont font(faceFor(face, points, bold && !overstruck));
    font.setPointSizeF(points);
    font.setBold(bold);
    if (overstruck) {
        // The regular face, bold to whoever asks; the absolute spacing of
        // nothing marks it for the style.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        if (highDensity())
            font.setStyleName(QStringLiteral("Regular"));
    }
    if (highDensity()) {
        // Scaled outlines, placed by their own widths: glyphs hinted at one
        // pixel a pixel and then scaled leave gaps inside the words.
        font.setHintingPreference(QFont::PreferNoHinting);
    } else {
        // The crisp, unsmoothed text of the classic screen.
        font.setStyleStrategy(QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
    }
    return font;
}

QFont defaultFont() { return classicFont(QStringLiteral("MS Sans Serif"), 8.25); }

bool isOverstruckBold(const QFont& font)
{
    return font.bold() && font.letterSpacingType() == QFont::AbsoluteSpacing && font.letterSpacing() == 0 &&
           (font.family() == QLatin1String("MS Sans Serif") || font.family() == QLatin1String("Microsoft Sans Serif"));
}

void loadClassicFonts()
{
    // Each font is registered once for the process, however often the
    // toolkit is prepared: a second registration would list it twice.
    static const bool registered = [] {
        const QDir wineFonts(QStringLiteral("/usr/share/wine/fonts"));
        const QStringList files{QStringLiteral("ms_sans_serif.ttf"), QStringLiteral("tahoma.ttf"),
                                QStringLiteral("tahomabd.ttf"), QStringLiteral("fixedsys.ttf")};
        for (const QString& file : files) {
            if (wineFonts.exists(file))
                QFontDatabase::addApplicationFont(wineFonts.filePath(file));
        }
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace kit
