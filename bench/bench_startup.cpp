// Start-up figures: the wall time from the process's start to the main
// window shown, and the process's resident memory one second later, with the
// web pane loading a page from a loopback server. Each is printed beside the
// same figures of a bare Qt program with one web view (webview_reference),
// the two run in turn so that both see the same machine. The program runs
// as startup_child, its start procedure with its own libraries alone.
//   bench_startup [runs]     runs each program that many times (default 9)
#include "Median.h"
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    QList<double> shownMs;
    QList<double> residentKiB;
};

// Runs one child to its end; false when it never showed its window.
bool runOnce(const QString& program, const QStringList& arguments, Figures& figures)
{
    QProcess child;
    QElapsedTimer clock;
    double shownAt = -1;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line == "shown")
                shownAt = clock.nsecsElapsed() / 1e6;
            else if (line.startsWith("rss "))
                figures.residentKiB << line.mid(4).toDouble();
        }
    });
    QEventLoop wait;
    QObject::connect(&child, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    clock.start();
    child.start(program, arguments);
    wait.exec();
    if (shownAt < 0)
        return false;
    figures.shownMs << shownAt;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QDir folder(QCoreApplication::applicationDirPath());
    const QString child = folder.filePath(QStringLiteral("startup_child"));
    const QString reference = folder.filePath(QStringLiteral("webview_reference"));
    LoopbackHttpServer server;
    const QString page = server.address(QStringLiteral("/start"));
    Figures program, bare;
    for (int i = 0; i < runs; ++i) {
        if (!runOnce(child, {page}, program)) {
            std::fprintf(stderr, "bench_startup: run %d never showed the main window\n", i + 1);
            return 1;
        }
        if (!runOnce(reference, {page}, bare)) {
            std::fprintf(stderr, "bench_startup: reference run %d never showed its window\n", i + 1);
            return 1;
        }
    }
    const double shown = median(program.shownMs), bareShown = median(bare.shownMs);
    const double resident = median(program.residentKiB), bareResident = median(bare.residentKiB);
    std::printf("start to Form1 shown: median %.0f ms; bare web-view window %.0f ms; ratio %.2f (goal <= 0.80)\n",
                shown, bareShown, shown / bareShown);
    std::printf("resident memory 1 s after shown: median %.1f MiB; bare web-view window %.1f MiB; ratio %.2f "
                "(goal <= 1.05)\n",
                resident / 1024, bareResident / 1024, resident / bareResident);
    std::printf("(%d runs of each, interleaved; page requests served: %lld)\n", runs,
                static_cast<long long>(server.targets().size()));
    return 0;
}
