#include "Artwork.h"

#include "platform/AppError.h"
#include "platform/PictureLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>

namespace resources {

namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/art/") + name; }

// Each asset is decoded once, at its first use, and shared from then on:
// copies of an image, pixmap or icon share their pixels. The windows use
// them from the GUI thread alone.
template <typename Picture>
QHash<QString, Picture>& decodedAssets()
{
    static QHash<QString, Picture> decoded;
    return decoded;
}

template <typename Picture, typename Decode>
Picture decodedOnce(const QString& name, Decode decode)
{
    QHash<QString, Picture>& decoded = decodedAssets<Picture>();
    const auto found = decoded.constFind(name);
    if (found != decoded.constEnd())
        return *found;
    // Pixmaps and icons may not outlive the application.
    if (decoded.isEmpty())
        qAddPostRoutine([] { decodedAssets<Picture>().clear(); });
    return *decoded.insert(name, decode(name));
}

// A reader of one asset that uses the decoder of its format alone.
class AssetReader final {
public:
    explicit AssetReader(const QString& name)
    {
        m_buffer.setData(assetBytes(name));
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setFormat(platform::pictureFormatOf(m_buffer.data()));
        m_reader.setAutoDetectImageFormat(false);
    }
    QImageReader& reader() { return m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

QImage decodeImage(const QString& name)
{
    AssetReader asset(name);
    const QImage image = asset.reader().read();
    if (image.isNull())
        throw platform::AppError(platform::ErrorCode::InvalidPicture, name);
    return image;
}

QIcon decodeIcon(const QString& name)
{
    AssetReader asset(name);
    QImageReader& reader = asset.reader();
    QIcon icon;
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

QStringList assetNames()
{
    return {QStringLiteral("artBackground"), QStringLiteral("artProgressStrip"),
            QStringLiteral("artFramedLogo"), QStringLiteral("artSplashLogo"),
            QStringLiteral("artOsBadge"),    QStringLiteral("artAboutPhoto"),
            QStringLiteral("icoProgram"),    QStringLiteral("icoHelp"),
            QStringLiteral("icoFlag"),       QStringLiteral("icoAbout"),
            QStringLiteral("curBlank")};
}

QByteArray assetBytes(const QString& name)
{
    QFile file(resourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::AppError(platform::ErrorCode::FileNotFound, name);
    return file.readAll();
}

QImage assetImage(const QString& name) { return decodedOnce<QImage>(name, decodeImage); }

QPixmap assetPixmap(const QString& name)
{
    return decodedOnce<QPixmap>(name, [](const QString& asset) { return QPixmap::fromImage(assetImage(asset)); });
}

QIcon assetIcon(const QString& name) { return decodedOnce<QIcon>(name, decodeIcon); }

void releaseUnusedAssets()
{
    // Pixmaps and icons first: they share the pixels of the images.
    const auto unused = [](auto entry) { return entry.value().isDetached(); };
    decodedAssets<QIcon>().removeIf(unused);
    decodedAssets<QPixmap>().removeIf(unused);
    decodedAssets<QImage>().removeIf(unused);
}

QCursor assetCursor(const QString& name) { return QCursor(assetPixmap(name), 0, 0); }

} // namespace resources
