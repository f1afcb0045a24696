/*
 * Holds the fixed table of galleries as a static list built on first use and answers look-ups by
 * position, window name or menu item with pointers into that list, which stay valid for the whole
 * run. PicturePath and ExportPath turn an entry and a picture number into relative Windows paths
 * through one numbering rule that leaves picture 1 unnumbered. A number outside 1..16, or an
 * export path for a gallery not marked exported, throws InvalidCall.
 */
#include "GallerySet.h"

#include "platform/AppError.h"

namespace gallery {

namespace {

QString numbered(const QString& prefix, int k)
{
    // Rejects 0, negatives and anything above 16, so no name is built for a picture that does not
    // exist; the error carries the prefix.
    if (k < 1 || k > GallerySet::picturesPerGallery)
        throw platform::AppError(platform::ErrorCode::InvalidCall, prefix);
    // With prefix F, k = 1 gives F and k = 12 gives F12.
    return k == 1 ? prefix : prefix + QString::number(k);
}

// Takes Latin-1 literals; the shortcut text, such as Ctrl+A, is parsed by QKeySequence.
GalleryEntry row(int position, const char* window, const char* menuItem, const char* caption,
                 const char* shortcut, const char* windowCaption, const char* folder,
                 const char* printButton, const char* subject, bool exported, QSize hintSize)
{
    return {position,
            QString::fromLatin1(window),
            QString::fromLatin1(menuItem),
            QString::fromLatin1(caption),
            QKeySequence(QString::fromLatin1(shortcut)),
            QString::fromLatin1(windowCaption),
            QString::fromLatin1(folder),
            QString::fromLatin1(printButton),
            QString::fromLatin1(subject),
            exported,
            hintSize};
}

} // namespace

const QList<GalleryEntry>& GallerySet::entries()
{
    // Gallery 5's window writes "Loriel" where everything else writes
    // "Lioriel", and the print buttons are not numbered in gallery order.
    static const QList<GalleryEntry> table{
        row(1, "frmAnzel", "Picture", "Anz&el's Gallery", "Ctrl+A", "Anzel Corrow's Gallery", "Anzel",
            "Print", "Anzel Corrow", true, {1695, 1575}),
        row(2, "frmTavi", "Picture2", "&Tavi's Gallery", "Ctrl+G", "Tavi Brenmoor's Gallery", "Tavi",
            "Print2", "Tavi Brenmoor", true, {1695, 1815}),
        row(3, "frmIdrav", "Picture3", "&Idra.V's Gallery", "Ctrl+M", "Idrenne Varnel's Gallery", "Idrav",
            "Print4", "Idrenne Varnel", true, {1695, 1815}),
        row(4, "frmIdrar", "Picture4", "I&dra.R's Gallery", "Ctrl+L", "Idrenne Ruskell's Gallery", "Idrar",
            "Print5", "Idrenne Ruskell", true, {1815, 1575}),
        row(5, "frmLioriel", "Picture5", "Li&oriel's Gallery", "Ctrl+T", "Loriel Dunmere's Gallery",
            "Lioriel", "Print6", "Lioriel Dunmere", true, {1815, 1575}),
        row(6, "frmGroup", "Picture6", "G&roup Gallery", "Ctrl+R", "Group Gallery", "Group", "Print3", "",
            false, {1695, 1815}),
    };
    // A function-local static is built once, on the first call, so every pointer the look-ups
    // return points into this one list.
    return table;
}

const GalleryEntry* GallerySet::byPosition(int position)
{
    // A linear scan of six rows; the first match wins, and nullptr means no gallery has that
    // position.
    for (const GalleryEntry& entry : entries())
        if (entry.position == position)
            return &entry;
    return nullptr;
}

const GalleryEntry* GallerySet::byWindow(const QString& window)
{
    // Compares exactly, case included, so a window name that differs only in case finds nothing.
    for (const GalleryEntry& entry : entries())
        if (entry.window == window)
            return &entry;
    return nullptr;
}

const GalleryEntry* GallerySet::byMenuItem(const QString& menuItem)
{
    for (const GalleryEntry& entry : entries())
        if (entry.menuItem == menuItem)
            return &entry;
    return nullptr;
}

QList<GalleryEntry> GallerySet::exportedGalleries()
{
    QList<GalleryEntry> exported;
    // Copies the matching rows out in menu order; of the six rows only the group's is not
    // exported, so five come back.
    for (const GalleryEntry& entry : entries())
        if (entry.exported)
            exported.append(entry);
    return exported;
}

QString PicturePath(const GalleryEntry& entry, int k)
{
    // The two-argument arg fills both markers in one pass. For the group gallery and k = 3 this
    // gives Pictures\Group\Group3.vyp.
    return QStringLiteral("Pictures\\%1\\%2.vyp").arg(entry.folder, numbered(entry.filePrefix(), k));
}

QString ExportPath(const GalleryEntry& entry, int k)
{
    // Checked before the number, so the group gallery throws here whatever k is.
    if (!entry.exported)
        throw platform::AppError(platform::ErrorCode::InvalidCall, entry.folder);
    // Every exported gallery writes into the one Converted directory; the names stay apart only
    // because each folder, and so each prefix, differs.
    return QStringLiteral("Converted\\%1.jpg").arg(numbered(entry.filePrefix(), k));
}

} // namespace gallery
