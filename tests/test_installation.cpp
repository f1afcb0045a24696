/*
 * Installs the build into a temporary prefix with cmake, then checks the installed tree against
 * fixed expectations. initTestCase must succeed first, because every other slot reads files under
 * the prefix it records in m_app. Gallery pictures are checked for format and size, and compared
 * pairwise through small thumbnails. Logo screens are checked by their BMP header bytes. The
 * desktop entry and metainfo are checked with external validators and by parsing their text.
 */
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Result of an external program: exitCode is -1 when it timed out or did not exit normally, and
// output holds stdout and stderr merged.
struct Run {
    int exitCode;
    QString output;
};

// Waits up to 120 seconds. On timeout the output is just "timed out", so a hung installer or
// validator fails its check instead of blocking the test.
Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("timed out")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Picture k of a prefix: the first has no number, so "Tavi", 1 gives "Pictures/Tavi/Tavi.vyp" and
// "Tavi", 3 gives "Pictures/Tavi/Tavi3.vyp".
QString galleryFile(const QString& prefix, int k)
{
    return QStringLiteral("Pictures/%1/%1%2.vyp").arg(prefix, k == 1 ? QString() : QString::number(k));
}

// A small grey thumbnail, to tell whether two pictures look alike.
QImage thumbnail(const QString& path)
{
    // Aspect ratio is ignored so every thumbnail is exactly 24×24, which difference() relies on
    // when it indexes both images with one loop.
    return QImage(path).scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// Mean absolute difference per colour channel, from 0 (identical) to 255. It iterates over a's
// size, so b must be at least as large.
double difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (a.width() * a.height() * 3);
}

} // namespace

// Installs the build into a temporary destination, as a user would, and
// checks the installation folder it lays out.
class TestInstallation final : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls initTestCase before the other slots, which all depend on the installation it
    // performs.
    void initTestCase();
    void programBesideItsFolders();
    void galleryPictures();
    void logoScreens();
    void desktopFiles();

private:
    // Holds the installation; the directory is removed when the test object is destroyed.
    QTemporaryDir m_destination;
    QString m_app;
};

void TestInstallation::initTestCase()
{
    // Installs the build tree named by TRELVANE_BUILD_DIR under the temporary directory; on
    // failure the installer's output becomes the failure message.
    const Run install = run("cmake", {"--install", TRELVANE_BUILD_DIR, "--prefix", m_destination.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    m_app = m_destination.path();
}

void TestInstallation::programBesideItsFolders()
{
    QVERIFY(QFileInfo(m_app + "/trelvane").isExecutable());
    // Both folders must be installed yet empty.
    for (const char* empty : {"Converted", "Logos/Backup"}) {
        const QDir dir(m_app + "/" + empty);
        QVERIFY2(dir.exists(), empty);
        QVERIFY2(dir.isEmpty(), empty);
    }
}

void TestInstallation::galleryPictures()
{
    const QStringList prefixes{"Anzel", "Tavi", "Idrav", "Idrar", "Lioriel", "Group"};
    QList<QImage> thumbnails;
    QStringList names;
    for (const QString& prefix : prefixes) {
        int larger = 0, smaller = 0;
        // Exactly 16 files per folder, so a stray extra file fails here.
        QCOMPARE(QDir(m_app + "/Pictures/" + prefix).entryList(QDir::Files).size(), 16);
        for (int k = 1; k <= 16; ++k) {
            const QString path = m_app + "/" + galleryFile(prefix, k);
            QImageReader reader(path);
            // The format is judged by content, so the .vyp extension does not matter; each file
            // must be JPEG.
            reader.setDecideFormatFromContent(true);
            QVERIFY2(reader.format() == "jpeg", qPrintable(path));
            const QSize size = reader.size();
            // A picture can count in both tallies, e.g. 510×440 is larger and smaller. Exactly
            // 520×520 counts only as neither larger, nor smaller.
            larger += size.width() > 506 && size.height() > 431 && size != QSize(520, 520);
            smaller += size.width() < 520 && size.height() < 520;
            thumbnails << thumbnail(path);
            names << galleryFile(prefix, k);
        }
        QVERIFY2(larger >= 2 && smaller >= 2, qPrintable(prefix + ": a few larger and a few smaller"));
    }
    // Compares all 96 thumbnails (6 prefixes × 16) pairwise, 4560 pairs. Any pair averaging 6 or
    // less per channel is reported by both names.
    for (int i = 0; i < thumbnails.size(); ++i)
        for (int j = i + 1; j < thumbnails.size(); ++j)
            QVERIFY2(difference(thumbnails[i], thumbnails[j]) > 6,
                     qPrintable(names[i] + " looks like " + names[j]));
}

void TestInstallation::logoScreens()
{
    for (const QString& subject : {QStringLiteral("Anzel"), QStringLiteral("Tavi")}) {
        for (const QString& name : {subject, subject + "2", subject + "3"}) {
            QFile screen(m_app + "/Logos/" + subject + "/" + name + ".bmp");
            QVERIFY2(screen.open(QIODevice::ReadOnly), qPrintable(screen.fileName()));
            const QByteArray b = screen.readAll();
            QCOMPARE(b.left(2), QByteArray("BM"));
            // BMP header fields: width 320 at offset 18, height 400 at 22, 8 bits per pixel at 28,
            // no compression at 30.
            QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 18), 320);
            QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 22), 400);
            QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 28), quint16(8));
            QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 30), 0u);
            // File header 14, info header 40, 256 palette entries of 4 bytes, one byte per pixel:
            // 14 + 40 + 1024 + 128000 = 129078 bytes.
            QCOMPARE(b.size(), 14 + 40 + 256 * 4 + 320 * 400);

            QImageReader sample(m_app + "/Logos/Sample/" + name + ".bmp");
            QCOMPARE(sample.format(), QByteArray("bmp"));
            QCOMPARE(sample.size(), QSize(80, 100));
        }
    }
}

void TestInstallation::desktopFiles()
{
    const QString entry = m_app + "/share/applications/net.trelvane.AudioPlayer.desktop";
    const Run desktop = run("desktop-file-validate", {entry});
    // Passes only with exit code 0 and no output, so warnings fail too.
    QVERIFY2(desktop.exitCode == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
    QSettings parsed(entry, QSettings::IniFormat);
    parsed.beginGroup("Desktop Entry");
    QCOMPARE(parsed.value("Path").toString(), QDir(m_app).absolutePath());
    // It starts this folder's own copy, handing it the file a file manager
    // opens with it, for the kinds of file the player plays.
    QFile lines(entry);
    QVERIFY(lines.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(lines.readAll());
    QVERIFY2(entryText.contains("\nExec=\"" + QDir(m_app).absolutePath() + "/trelvane\" %f\n"), qPrintable(entryText));
    // Splitting with SkipEmptyParts lets a trailing semicolon in MimeType pass.
    const QStringList types = QRegularExpression("\nMimeType=(.*)\n").match(entryText).captured(1).split(';', Qt::SkipEmptyParts);
    for (const char* type : {"audio/mpeg", "audio/x-wav", "audio/midi", "video/x-msvideo", "video/mpeg"})
        QVERIFY2(types.contains(type), qPrintable(types.join(';')));
    QCOMPARE(parsed.value("Name").toString(), "Trelvane Audio Player");
    QCOMPARE(parsed.value("X-Trelvane-Version").toString(), "1.30");

    const QString metainfo = m_app + "/share/metainfo/net.trelvane.AudioPlayer.metainfo.xml";
    const Run appstream = run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    // Pedantic output is tolerated unless a line starts with W: or E:.
    QVERIFY2(appstream.exitCode == 0 && !appstream.output.contains(QRegularExpression("^[WE]:", QRegularExpression::MultilineOption)),
             qPrintable(appstream.output));
    QFile xml(metainfo);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    QVERIFY(text.contains("<name>Trelvane Audio Player</name>"));
    QVERIFY(text.contains(QRegularExpression("<release version=\"1\\.30\"")));

    // One PNG icon per hicolor size, each square at its folder's size.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString icon = QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/net.trelvane.AudioPlayer.png")
                                 .arg(m_app).arg(size);
        QCOMPARE(QImageReader(icon).size(), QSize(size, size));
    }
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "test_installation.moc"
