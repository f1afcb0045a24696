/*
 * Tests a file picture loader by writing generated or handcrafted bytes to temporary files and
 * checking the picture it returns or the AppError it throws. Helpers build real encodings of a
 * gradient image and hostile headers for bitmap, PNG and icon files whose declared sizes exceed
 * their contents. Tests that measure peak memory or mapped image plugins run each load in a child
 * copy of this executable, started with --load-alone. The child prints three space-separated
 * fields that loadAlone parses back into a LoneLoad.
 */
#include "platform/AppError.h"
#include "platform/PictureLoader.h"
#include "support/ProcessMemory.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <optional>
#include <sys/resource.h>

using platform::AppError;
using platform::ErrorCode;
using platform::FilePictureLoader;

namespace {

// Fills a gradient whose red rises with x and green with y, while blue stays 90, so the
// bottom-right pixel is bright: for 64 x 48 its red is 63 * 255 / 64 = 251.
QImage sample(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    return image;
}

// Encodes through Qt's image writer into memory; a format the writer cannot produce yields
// whatever bytes it wrote, possibly none.
QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// A Windows bitmap header that promises a picture far larger than its file.
QByteArray bitmapDeclaring(qint32 width, qint32 height)
{
    // A 54-byte file and info header followed by only 64 bytes of pixel data, whatever size the
    // header claims.
    QByteArray bytes(54 + 64, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The standard bitmap fields follow: file size, pixel offset 54, info header size 40, width,
    // height, one plane and 24 bits per pixel.
    put32(2, quint32(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return bytes;
}

// On Linux ru_maxrss is in KiB and only ever rises, so differences show growth of the high-water
// mark only when a load passes every earlier peak in this process.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds a big-endian length, type and data, followed by four zero bytes where the CRC goes; the
// length written need not match the data.
QByteArray chunk(const QByteArray& type, const QByteArray& data, quint32 declaredLength)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(declaredLength, bytes.data());
    return bytes + type + data + QByteArray(4, '\0');
}

// 80 bytes: a 1 x 1 PNG whose text chunk declares 2 GB.
QByteArray pngWithAHugeTextChunk()
{
    // The IHDR fields are width 1 and height 1, bit depth 8 and colour type 2, which is
    // truecolour.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(1, header.data());
    qToBigEndian<quint32>(1, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header, 13);
    png += chunk("tEXt", QByteArray("Comment\0", 8), 0x7fffff00);
    // The signature and two chunks take 8 + 25 + 20 = 53 bytes; the rest is padded with 'x' up to
    // 80, and anything longer would be cut.
    return png.leftJustified(80, 'x', true);
}

// An icon whose one image lies past the end of the file.
QByteArray iconPointingPastItsEnd()
{
    // Six bytes of directory header, one 16-byte entry and 8 bytes of filler, 30 bytes in all.
    QByteArray bytes(6 + 16 + 8, '\0');
    bytes[2] = 1;
    bytes[4] = 1;
    bytes[6] = 32;
    bytes[7] = 32;
    // The entry claims 40 + 4096 bytes of data at offset 4096, far past the file's 30 bytes.
    qToLittleEndian<quint32>(40 + 32 * 32 * 4, bytes.data() + 6 + 8);
    qToLittleEndian<quint32>(4096, bytes.data() + 6 + 12);
    return bytes;
}

// What a load of one file did in a process of its own, so that its peak and
// the libraries it loaded are that file's alone.
struct LoneLoad {
    // Both -1 values mean the child did not report, so each test that compares them fails.
    int error = -1;
    qint64 peakKiB = -1;
    QByteArrayList imagePlugins; // the image plugins mapped after the load
};

LoneLoad loadAlone(const QByteArray& content)
{
    // Any failure to write, start, finish within 60 seconds or parse three fields returns the
    // default LoneLoad.
    QTemporaryDir dir;
    const QString path = dir.filePath("Anzel5.vyp");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    file.close();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--load-alone", path});
    if (!child.waitForFinished(60000))
        return {};
    const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split(' ');
    if (said.size() != 3)
        return {};
    LoneLoad load{said[0].toInt(), said[1].toLongLong(), said[2].split(',')};
    // The child prints "-" when no plugin was mapped; splitting gives ["-"], which this turns into
    // an empty list.
    load.imagePlugins.removeAll("-");
    return load;
}

// The child of loadAlone: loads the file and tells the load's error, how far
// it raised the process's peak and which image plugins are mapped.
int reportLoneLoad(const QString& path)
{
    // Only the rise of VmHWM during the load is reported, so memory used while starting the child
    // does not count.
    const qint64 before = processMemoryKilobytes("VmHWM");
    int error = 0;
    try {
        FilePictureLoader().load(path);
    } catch (const AppError& e) {
        // The error number is passed on through stdout; the process's exit status stays 0 either
        // way.
        error = e.number();
    }
    const qint64 peak = processMemoryKilobytes("VmHWM") - before;
    QFile maps("/proc/self/maps");
    QByteArrayList plugins;
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("/imageformats/")) {
                // A library appears on several lines of /proc/self/maps, one per mapped segment,
                // so each file name is kept once, in order of first appearance.
                const QByteArray plugin = line.mid(line.lastIndexOf('/') + 1);
                if (!plugins.contains(plugin))
                    plugins << plugin;
            }
    std::printf("%d %lld %s\n", error, static_cast<long long>(peak),
                plugins.isEmpty() ? "-" : plugins.join(',').constData());
    return 0;
}

} // namespace

// Data-driven QtTest cases; each _data slot supplies the rows for the slot of the same name.
class TestPictureLoader final : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void missingFileAndFolder();
    void hostileFilesStayWithinTheBound_data();
    void hostileFilesStayWithinTheBound();
    void eachFormatReachesItsOwnDecoderAlone_data();
    void eachFormatReachesItsOwnDecoderAlone();
};

void TestPictureLoader::load_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // Rows expecting failure give an empty size, which load() never reads.
    QTest::addColumn<int>("expectedError"); // 0: loads
    QTest::addColumn<QSize>("expectedSize");

    const QByteArray jpeg = encode(sample({64, 48}), "jpeg");
    QTest::newRow("jpeg under .vyp") << "jpeg-with-vyp-extension.vyp" << jpeg << 0 << QSize(64, 48);
    QTest::newRow("bitmap") << "bitmap.bmp" << encode(sample({33, 17}), "bmp") << 0 << QSize(33, 17);
    QTest::newRow("bitmap under .jpg") << "bitmap-with-jpg-extension.jpg"
                                       << encode(sample({20, 10}), "bmp") << 0 << QSize(20, 10);
    QTest::newRow("grey jpeg") << "grey.vyp" << encode(sample({40, 30}).convertToFormat(QImage::Format_Grayscale8), "jpeg")
                               << 0 << QSize(40, 30);
    QTest::newRow("8-bit bitmap") << "indexed.bmp"
                                  << encode(sample({40, 30}).convertToFormat(QImage::Format_Indexed8), "bmp") << 0
                                  << QSize(40, 30);
    QTest::newRow("icon") << "icon.ico" << encode(sample({32, 32}), "ico") << 0 << QSize(32, 32);
    QTest::newRow("text file") << "notes.vyp" << QByteArray("These are not the pictures.\n")
                               << int(ErrorCode::InvalidPicture) << QSize();
    QTest::newRow("empty file") << "empty.vyp" << QByteArray() << int(ErrorCode::InvalidPicture)
                                << QSize();
    // Half of a valid JPEG, so the decoder runs out of data partway through.
    QTest::newRow("truncated jpeg") << "truncated.vyp" << jpeg.left(jpeg.size() / 2)
                                    << int(ErrorCode::InvalidPicture) << QSize();
    QTest::newRow("bitmap declaring 60000 x 60000") << "huge.bmp" << bitmapDeclaring(60000, 60000)
                                                    << int(ErrorCode::InvalidPicture) << QSize();
    QTest::newRow("bitmap declaring a negative width") << "negative.bmp" << bitmapDeclaring(-5, 10)
                                                       << int(ErrorCode::InvalidPicture) << QSize();
}

void TestPictureLoader::load()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, expectedError);
    QFETCH(QSize, expectedSize);

    // The file name carries the extension, so rows can check that loading follows content and not
    // the extension.
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const long peakBefore = peakResidentKiB();
    std::optional<AppError> error;
    QImage picture;
    try {
        picture = FilePictureLoader().load(path);
    } catch (const AppError& e) {
        error = e;
    }
    const long grownKiB = peakResidentKiB() - peakBefore;
    // The bound is 64 MiB of peak growth, for successful and failing loads alike.
    QVERIFY2(grownKiB < 64 * 1024, qPrintable(QStringLiteral("the load took %1 KiB").arg(grownKiB)));

    if (expectedError == 0) {
        QVERIFY2(!error, error ? qPrintable(error->reportText()) : "");
        QCOMPARE(picture.size(), expectedSize);
        // Whatever the file's own format, in the one the picture boxes draw.
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        // The pixels are the picture's, not a grey stand-in: compare a corner colour.
        const QColor corner = picture.pixelColor(expectedSize.width() - 1, expectedSize.height() - 1);
        // A gradient corner passes: 20 x 10 gives red 19 * 255 / 20 = 242 and green 9 * 255 / 10 =
        // 229; a flat grey picture would not.
        QVERIFY2(corner.red() > 200 && corner.green() > 200,
                 qPrintable(QStringLiteral("corner is %1").arg(corner.name())));
    } else {
        QVERIFY2(error, "the load must fail");
        QCOMPARE(error->number(), expectedError);
        // The error must name the exact path that was passed in.
        QCOMPARE(error->concerning(), path);
    }
}

void TestPictureLoader::missingFileAndFolder()
{
    QTemporaryDir dir;
    const struct {
        QString path;
        ErrorCode code;
    } cases[] = {
        {dir.filePath(QStringLiteral("Anzel5.vyp")), ErrorCode::FileNotFound},
        {dir.filePath(QStringLiteral("Pictures/Anzel/Anzel5.vyp")), ErrorCode::PathNotFound},
    };
    for (const auto& c : cases) {
        try {
            FilePictureLoader().load(c.path);
            // QFAIL returns from the test, so the second case is reached only when the first
            // throws.
            QFAIL(qPrintable(QStringLiteral("loaded a missing file ") + c.path));
        } catch (const AppError& e) {
            QCOMPARE(e.code(), c.code);
        }
    }
}

void TestPictureLoader::hostileFilesStayWithinTheBound_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray truncated = bitmapDeclaring(8192, 8192);
    // Each row runs in its own child, since the in-process peak of earlier loads could hide this
    // load's growth.
    QTest::newRow("an 80-byte PNG declaring a 2 GB text chunk") << pngWithAHugeTextChunk();
    QTest::newRow("a bitmap of 8192 x 8192 with 64 bytes of pixels") << truncated;
    QTest::newRow("a bitmap declaring 60000 x 60000") << bitmapDeclaring(60000, 60000);
    QTest::newRow("an icon whose image lies past its end") << iconPointingPastItsEnd();
    // Whole, small pictures, but in formats that no picture of this program
    // comes in: their decoders are never reached.
    QTest::newRow("a GIF") << QByteArray("GIF89a\x01\0\x01\0\x80\0\0\xff\xff\xff\0\0\0!\xf9\x04\x01\0\0\0\0"
                                         ",\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;",
                                         43);
    QTest::newRow("an SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                                          "<rect width=\"16\" height=\"16\" fill=\"red\"/></svg>");
}

void TestPictureLoader::hostileFilesStayWithinTheBound()
{
    QFETCH(QByteArray, content);
    const LoneLoad load = loadAlone(content);
    // Even the valid GIF and SVG must be refused as invalid pictures.
    QCOMPARE(load.error, int(ErrorCode::InvalidPicture));
    // Requiring a non-negative peak also rejects the -1 of a child that gave no report.
    QVERIFY2(load.peakKiB >= 0 && load.peakKiB < 64 * 1024,
             qPrintable(QStringLiteral("the load took %1 KiB at its peak").arg(load.peakKiB)));
}

// Reading a picture loads the plugin of its format and no other: a bitmap
// needs none, the toolkit reads it itself.
void TestPictureLoader::eachFormatReachesItsOwnDecoderAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("plugins");
    QTest::newRow("JPEG") << encode(sample({16, 16}), "jpeg") << QByteArrayList{"libqjpeg.so"};
    QTest::newRow("bitmap") << encode(sample({16, 16}), "bmp") << QByteArrayList{};
    QTest::newRow("icon") << encode(sample({16, 16}), "ico") << QByteArrayList{"libqico.so"};
}

void TestPictureLoader::eachFormatReachesItsOwnDecoderAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, plugins);
    const LoneLoad load = loadAlone(content);
    // The list comparison is exact, so an extra plugin or a different order fails the row.
    QCOMPARE(load.error, 0);
    QCOMPARE(load.imagePlugins, plugins);
}

int main(int argc, char* argv[])
{
    // Child mode prints only its report line and exits before QTest runs; loadAlone depends on
    // this for parsing.
    if (argc == 3 && qstrcmp(argv[1], "--load-alone") == 0) {
        QCoreApplication application(argc, argv);
        return reportLoneLoad(QString::fromLocal8Bit(argv[2]));
    }
    // The application object exists before the tests, since loadAlone reads the executable's path
    // through it.
    QCoreApplication application(argc, argv);
    TestPictureLoader test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_pictureloader.moc"
