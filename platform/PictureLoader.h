#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The picture formats of this program's files, told by their first bytes:
// "jpeg", "bmp" or "ico"; empty for any other content. Naming the format to
// the reader, with its detection of formats off, keeps every other decoder
// unloaded and unreached: with it on, the reader loads every image plugin of
// the system to ask each whether it reads the named format.
QByteArray pictureFormatOf(const QByteArray& data);

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Loads the picture of a file, its format told by its content, in 32-bit
    // RGB, the format the picture boxes draw. Throws AppError when the file
    // is missing or holds no whole picture.
    virtual QImage load(const QString& path) = 0;
};

// Reads JPEG, Windows bitmap and icon files, the format told by the first
// bytes, and refuses every other: no other decoder is reached from a picture
// file. A hostile file fails within a bounded allocation: the declared size
// is checked before any pixel memory is taken, and a JPEG whose stream ends
// before its end marker, a bitmap shorter than its header declares and an
// icon whose images lie past its end are refused rather than shown in part.
class FilePictureLoader final : public PictureLoader {
public:
    static constexpr qint64 maxFileBytes = 256 * 1024 * 1024;
    static constexpr qint64 maxPixelBytes = 256 * 1024 * 1024;

    QImage load(const QString& path) override;
};

} // namespace platform
