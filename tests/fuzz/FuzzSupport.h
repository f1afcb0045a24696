#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: an application for Qt's plugins, and a
// scratch folder that lives as long as the process.
namespace fuzz {

inline QString scratchFolder()
{
    static int argc = 1;
    static char name[] = "trelvane-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(application);
    static QTemporaryDir folder;
    return folder.path();
}

inline QString scratchFile(const QString& name) { return scratchFolder() + QLatin1Char('/') + name; }

inline void write(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace fuzz
