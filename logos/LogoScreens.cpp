/*
 * Maps the three screen numbers and two subject numbers to file paths. Screen files and backups
 * are fixed tables indexed by screen, while logo bitmaps take their names and folders from the
 * gallery entry at the subject's position. Every public function checks the screen first, and
 * out-of-range numbers throw an InvalidCall error carrying the number.
 */
#include "LogoScreens.h"

#include "gallery/GallerySet.h"
#include "platform/AppError.h"

namespace logos {

namespace {

void checkScreen(int screen)
{
    // Screens outside 1 to screenCount throw before any table lookup.
    if (screen < 1 || screen > screenCount)
        throw platform::AppError(platform::ErrorCode::InvalidCall, QString::number(screen));
}

// The logo sets carry the subject's gallery name: the bare name for screen
// 1, the name and the screen's number for the others.
QString bitmapName(int subject, int screen)
{
    checkScreen(screen);
    const gallery::GalleryEntry* entry = gallery::GallerySet::byPosition(subject);
    // A subject with no gallery entry, or one above subjectCount, throws.
    if (!entry || subject > subjectCount)
        throw platform::AppError(platform::ErrorCode::InvalidCall, QString::number(subject));
    // With prefix P, screen 1 gives "P.bmp" and screen 3 gives "P3.bmp".
    return (screen == 1 ? entry->filePrefix() : entry->filePrefix() + QString::number(screen)) +
           QStringLiteral(".bmp");
}

} // namespace

QString screenFile(int screen)
{
    checkScreen(screen);
    static const char* const files[] = {"C:\\Logo.sys", "C:\\Windows\\Logow.sys", "C:\\Windows\\Logos.sys"};
    // The table is indexed by screen minus one, so screen 2 gives the second path.
    return QString::fromLatin1(files[screen - 1]);
}

QString backupFile(int screen)
{
    checkScreen(screen);
    static const char* const files[] = {"Logos\\Backup\\Logo.bak", "Logos\\Backup\\Logow.bak",
                                        "Logos\\Backup\\Logos.bak"};
    return QString::fromLatin1(files[screen - 1]);
}

QString previewSample(int subject, int screen)
{
    return QStringLiteral("Logos\\Sample\\") + bitmapName(subject, screen);
}

QString installableBitmap(int subject, int screen)
{
    const QString name = bitmapName(subject, screen);
    // bitmapName has already rejected subjects without an entry, so this second lookup finds one.
    return QStringLiteral("Logos\\") + gallery::GallerySet::byPosition(subject)->folder + QLatin1Char('\\') + name;
}

} // namespace logos
