#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

// For the start-up figure's child processes: tells standard output the
// moment the named window is first shown ("shown"), then its process's
// resident memory a second later ("rss <KiB>"), and ends the program a
// second after that, so that anything that happens to the window in its
// first two seconds is seen from outside.
class ShownReporter final : public QObject {
public:
    explicit ShownReporter(QString windowName) : m_windowName(std::move(windowName)) {}

    static long residentKiB()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_windowName) {
            std::printf("shown\n");
            std::fflush(stdout);
            QTimer::singleShot(1000, [] {
                std::printf("rss %ld\n", residentKiB());
                std::fflush(stdout);
            });
            QTimer::singleShot(2000, [] { QCoreApplication::exit(0); });
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    QString m_windowName;
};
