#include "PictureLoader.h"

#include "AppError.h"
#include "RegularFile.h"
#include "WindowsHost.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace platform {

QByteArray pictureFormatOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (data.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (data.startsWith(QByteArrayLiteral("\0\0\x01\0")))
        return QByteArrayLiteral("ico");
    return {};
}

namespace {

// An uncompressed bitmap must hold every row its header declares; a short
// one would be shown with black in place of the rows it lacks.
bool bitmapIsWhole(const QByteArray& data)
{
    if (data.size() < 26)
        return false;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data.constData() + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data.constData() + 14);
    qint64 width = 0, height = 0, bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(data.constData() + 18);
        height = qFromLittleEndian<quint16>(data.constData() + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(data.constData() + 24);
    } else if (headerSize >= 40 && data.size() >= 34) {
        width = qint32(qFromLittleEndian<quint32>(data.constData() + 18));
        height = qint32(qFromLittleEndian<quint32>(data.constData() + 22));
        bitsPerPixel = qFromLittleEndian<quint16>(data.constData() + 28);
        compression = qFromLittleEndian<quint32>(data.constData() + 30);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || bitsPerPixel == 0)
        return false;
    // Run-length data has no size to check here; its decoder stops at the end.
    const bool rowsOfPixels = compression == 0 || compression == 3 || compression == 6;
    if (!rowsOfPixels)
        return true;
    // A row longer than the whole file needs no product to be refused; below
    // that the product cannot overflow.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (rowBytes > data.size())
        return false;
    return qint64(pixelsAt) + rowBytes * qAbs(height) <= data.size();
}

// Every image an icon's directory lists must lie inside the file.
bool iconIsWhole(const QByteArray& data)
{
    if (data.size() < 6)
        return false;
    const qint64 count = qFromLittleEndian<quint16>(data.constData() + 4);
    const qint64 directoryEnd = 6 + 16 * count;
    if (count == 0 || directoryEnd > data.size())
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * i;
        const qint64 size = qFromLittleEndian<quint32>(data.constData() + entry + 8), offset = qFromLittleEndian<quint32>(data.constData() + entry + 12);
        if (size == 0 || offset < directoryEnd || offset + size > data.size())
            return false;
    }
    return true;
}

// The last scan of a JPEG must be followed by the end-of-image marker; the
// scan data itself cannot hold FF D9, since every FF in it is stuffed.
bool jpegIsComplete(const QByteArray& data)
{
    const qsizetype lastScan = data.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
    return lastScan >= 0 && data.indexOf(QByteArrayLiteral("\xFF\xD9"), lastScan + 2) > lastScan;
}

QByteArray readWhole(const QString& hostPath, const QString& path)
{
    const QFileInfo info(hostPath);
    if (!info.exists())
        throw AppError(QFileInfo(info.absolutePath()).isDir() ? ErrorCode::FileNotFound
                                                              : ErrorCode::PathNotFound,
                       path);
    if (info.isDir())
        throw AppError(ErrorCode::PathFileAccessError, path);
    RegularFile opened(hostPath);
    if (opened.outcome() == RegularFile::Outcome::Missing)
        throw AppError(ErrorCode::FileNotFound, path);
    // A FIFO or a device holds no picture, and would never finish reading.
    if (opened.outcome() == RegularFile::Outcome::NotRegular)
        throw AppError(ErrorCode::InvalidPicture, path);
    if (!opened.isOpen())
        throw AppError(ErrorCode::PermissionDenied, path);
    if (opened.size() > FilePictureLoader::maxFileBytes)
        throw AppError(ErrorCode::InvalidPicture, path);
    QFile file;
    if (!opened.handTo(file, QIODevice::ReadOnly))
        throw AppError(ErrorCode::PermissionDenied, path);
    QByteArray data = file.readAll();
    if (data.size() != opened.size())
        throw AppError(ErrorCode::DeviceIoError, path);
    return data;
}

} // namespace

QImage FilePictureLoader::load(const QString& path)
{
    const QByteArray data = readWhole(WindowsHost().toHostPath(path), path);

    const QByteArray format = pictureFormatOf(data);
    if (format.isEmpty() || (format == "bmp" && !bitmapIsWhole(data)) || (format == "ico" && !iconIsWhole(data)))
        throw AppError(ErrorCode::InvalidPicture, path);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(static_cast<int>(maxPixelBytes / (1024 * 1024)));
    // Readers that cannot tell the size up front are held by the allocation
    // limit instead.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > maxPixelBytes)
        throw AppError(ErrorCode::InvalidPicture, path);
    if (format == "jpeg" && !jpegIsComplete(data))
        throw AppError(ErrorCode::InvalidPicture, path);

    QImage picture = reader.read();
    if (picture.isNull())
        throw AppError(ErrorCode::InvalidPicture, path);
    // Colour JPEGs decode straight into the format the picture boxes draw,
    // which then share the pixels; the rest are converted here, once.
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    return picture;
}

} // namespace platform
