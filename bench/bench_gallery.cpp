// Gallery figures, each beside a reference measured in the same run, the
// two taken in turn so that both see the same machine:
//  - the wall time from a picture button's click to the new picture in the
//    box, for a 520 x 520 and a 1920 x 1080 JPEG, against Qt's QImageReader
//    alone reading the same file;
//  - the export's copies of the 80 files (one batch a gallery, as the export
//    runs them, without its prompts), against the same safety written here
//    plainly (a gallery's files written beside their targets, one flush,
//    then each renamed over its target), the same copies with no flush at
//    all, cp run once for each file, and the copier's single-file path,
//    which flushes each file on its own.
// The files live in a folder beside the program's build, on a real disk, so
// that flushes cost what they cost a user.
//   bench_gallery DATA_DIR [runs]   the generated installation data
//                                   (resources/data of the build); runs
//                                   default to 15
#include "Median.h"
#include "app/Startup.h"
#include "gallery/GallerySet.h"
#include "gallery/GalleryWindow.h"
#include "kit/PictureBox.h"
#include "platform/FileCopier.h"
#include "platform/WindowsHost.h"
#include "support/FolderCopy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

double msOf(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// A photograph-sized picture in place of picture 2 of the first gallery.
void writeLargePicture(const QString& path)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 1920, 1080);
    shade.setColorAt(0, QColor(250, 160, 80));
    shade.setColorAt(1, QColor(40, 10, 90));
    painter.fillRect(image.rect(), shade);
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 97) % 1900, (i * 53) % 1060, 20 + i % 60, 20 + i % 40, QColor::fromHsv(i % 360, 200, 220));
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(88);
    writer.write(image);
}

void printRatio(const char* what, double measured, const char* referenceName, double reference, const char* goal)
{
    std::printf("%s: median %.2f ms; %s %.2f ms; ratio %.2f%s\n", what, measured, referenceName, reference,
                measured / reference, goal);
}

void benchClick(gallery::GalleryWindow& window, int button, const QString& file, const char* what, int runs)
{
    auto* command = window.findChild<QPushButton*>(QStringLiteral("Command%1").arg(button));
    QList<double> clicks, reads;
    for (int i = 0; i < runs; ++i) {
        clicks << msOf([&] {
            QTest::mouseClick(command, Qt::LeftButton);
            window.viewer()->repaint();
        });
        reads << msOf([&] {
            QImageReader reader(file);
            const QImage image = reader.read();
            Q_UNUSED(image);
        });
    }
    printRatio(what, median(clicks), "QImageReader alone", median(reads), " (goal <= 1.30)");
}

QByteArray temporaryBeside(const QString& target) { return QFile::encodeName(target + QStringLiteral(".partial")); }

void renameOver(const QString& target)
{
    ::rename(temporaryBeside(target).constData(), QFile::encodeName(target).constData());
}

// The references' copies: each file read and written to a temporary name
// beside its target in the plainest way, as the program's copier does,
// without its checks.
void writeBeside(const QString& source, const QString& target)
{
    const QByteArray temporary = temporaryBeside(target);
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;)
        if (::write(out, buffer, size_t(got)) != got)
            break;
    ::close(in);
    ::close(out);
}

void flushFileSystemOf(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ::syncfs(fd);
    ::close(fd);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::prepareToolkit();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_gallery DATA_DIR [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(9, std::atoi(argv[2])) : 15;
    QTemporaryDir installation(QCoreApplication::applicationDirPath() + QStringLiteral("/gallery-XXXXXX"));
    copyTree(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Pictures"), installation.filePath(QStringLiteral("Pictures")));
    writeLargePicture(installation.filePath(QStringLiteral("Pictures/Anzel/Anzel2.vyp")));
    QDir().mkpath(installation.filePath(QStringLiteral("Converted")));
    QDir::setCurrent(installation.path());

    gallery::GalleryWindow window(*gallery::GallerySet::byWindow(QStringLiteral("frmAnzel")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // A click takes a millisecond: three times the runs steady its median.
    benchClick(window, 1, installation.filePath(QStringLiteral("Pictures/Anzel/Anzel.vyp")),
               "click to picture, 520 x 520 JPEG", 3 * runs);
    benchClick(window, 2, installation.filePath(QStringLiteral("Pictures/Anzel/Anzel2.vyp")),
               "click to picture, 1920 x 1080 JPEG", 3 * runs);

    // The 80 copies, gallery by gallery, with the host's paths.
    const platform::WindowsHost host;
    QList<QList<platform::CopyJob>> galleries;
    for (const gallery::GalleryEntry& entry : gallery::GallerySet::exportedGalleries()) {
        QList<platform::CopyJob> copies;
        for (int k = 1; k <= gallery::GallerySet::picturesPerGallery; ++k)
            copies.append({host.toHostPath(gallery::PicturePath(entry, k)), host.toHostPath(gallery::ExportPath(entry, k))});
        galleries.append(copies);
    }
    const QString converted = installation.filePath(QStringLiteral("Converted"));
    platform::AtomicFileCopier copier;
    QList<double> exported, eachFlushed, fiveFlushes, noFlush, cp;
    for (int round = 0; round < runs; ++round) {
        exported << msOf([&] {
            for (const auto& copies : galleries)
                copier.copyAll(copies);
        });
        eachFlushed << msOf([&] {
            for (const auto& copies : galleries)
                for (const platform::CopyJob& job : copies)
                    copier.copy(job.source, job.target);
        });
        fiveFlushes << msOf([&] {
            for (const auto& copies : galleries) {
                for (const platform::CopyJob& job : copies)
                    writeBeside(job.source, job.target);
                flushFileSystemOf(converted);
                for (const platform::CopyJob& job : copies)
                    renameOver(job.target);
            }
        });
        noFlush << msOf([&] {
            for (const auto& copies : galleries)
                for (const platform::CopyJob& job : copies) {
                    writeBeside(job.source, job.target);
                    renameOver(job.target);
                }
        });
        cp << msOf([&] {
            for (const auto& copies : galleries)
                for (const platform::CopyJob& job : copies)
                    QProcess::execute(QStringLiteral("cp"), {job.source, job.target});
        });
    }
    const double exportMs = median(exported);
    std::printf("export of 80 files (replacing the last run's): median %.1f ms\n", exportMs);
    printRatio("  against the same safety at one flush a gallery", exportMs, "reference", median(fiveFlushes),
               " (goal <= 1.20)");
    printRatio("  against the copier's single path, one flush a file", exportMs, "80 flushes", median(eachFlushed), "");
    printRatio("  against the same copies with no flush", exportMs, "reference", median(noFlush), "");
    printRatio("  against cp of each file", exportMs, "cp", median(cp), "");
    std::printf("(%d runs of each click and %d of each copy, interleaved)\n", 3 * runs, runs);
    return 0;
}
