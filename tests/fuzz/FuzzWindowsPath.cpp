// The Windows path mapping, fed one path a line.
#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "platform/WindowsHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString prefix = fuzz::scratchFolder();
    const platform::WindowsHost host(prefix);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& path : text.split(QLatin1Char('\n'))) {
        try {
            const QString mapped = host.toHostPath(path);
            // A path on drive C: never reaches outside the drive.
            const bool onDriveC = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].toLower() == QLatin1Char('c');
            if (onDriveC && !(mapped == host.driveC() || mapped.startsWith(host.driveC() + QLatin1Char('/'))))
                __builtin_trap();
        } catch (const platform::AppError&) {
        }
    }
    return 0;
}
