// The program starter's reading of a command line, fed one line a line.
#include "FuzzSupport.h"

#include "platform/ProgramStarter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const platform::CommandLine first = platform::CommandLine::parse(line);
        const QList<platform::CommandLine> readings = platform::CommandLine::readings(line);
        // Every line has at least one reading, and the first is the parse.
        if (readings.isEmpty() || readings.first().program != first.program)
            __builtin_trap();
    }
    return 0;
}
