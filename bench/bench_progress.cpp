// The progress painter's cost: one updateprogress call on a 133 x 13 bar,
// and the whole 51-call animation with its repaints to a shown window,
// both in CPU time of this process.
#include "Median.h"
#include "kit/PictureBox.h"
#include "kit/ProgressPainter.h"
#include "kit/Units.h"
#include "resources/Artwork.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Reads the CPU time of the whole process, every thread included, in milliseconds: 2 s and 500000
// ns give 2000.5 ms.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    kit::loadClassicFonts();

    QWidget window;
    window.resize(300, 60);
    kit::PictureBox bar(&window, QStringLiteral("Picture7"), kit::twipsRect(2400, 240, 2055, 255));
    bar.setFont(kit::defaultFont());
    bar.setPicture(resources::assetImage(QStringLiteral("artProgressStrip")));
    bar.setForeColor(QColor(0, 0, 255));
    window.show();
    // Repaints go to a shown window only once it is exposed; if it never is, the bench quits with
    // 1.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    QList<double> calls, animations;
    // 40 rounds of values 0, 2, …, 100 give 51 calls each, so 2040 call samples and 40 animation
    // totals.
    for (int round = 0; round < 40; ++round) {
        const double start = cpuMs();
        for (int value = 0; value <= 100; value += 2) {
            const double before = cpuMs();
            kit::updateprogress(bar, value);
            // The figure also holds one cpuMs call's own cost.
            calls << cpuMs() - before;
        }
        // The round's total includes the per-call timing inside it.
        animations << cpuMs() - start;
    }
    std::printf("one updateprogress call (133 x 13, with repaint): median %.3f ms CPU\n", median(calls));
    std::printf("51-call animation with repaints: median %.2f ms CPU, best %.2f ms (%lld rounds)\n",
                median(animations), *std::min_element(animations.begin(), animations.end()),
                static_cast<long long>(animations.size()));
    return 0;
}
