#pragma once

#include <QFile>

// This process's memory as the kernel counts it, in kilobytes, from
// /proc/self/status: "VmRSS" is resident now, "VmHWM" the peak so far
// (which writing 5 to /proc/self/clear_refs starts again). -1 when the
// field cannot be read.
inline qint64 processMemoryKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}
