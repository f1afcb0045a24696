// The registry reader, fed the text of a Wine prefix's system.reg.
#include "FuzzSupport.h"

#include "platform/AppError.h"
#include "platform/WindowsRegistry.h"

// Each input overwrites the same system.reg in one scratch folder, made once per process, before a
// registry is built over that folder as its prefix.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString prefix = fuzz::scratchFolder();
    fuzz::write(prefix + QStringLiteral("/system.reg"), data, size);
    const platform::WindowsRegistry registry{platform::WindowsHost(prefix)};
    // Two named values and one with an empty name are looked up; an AppError from either call
    // counts as a refusal, and any other failure reaches the fuzzer.
    const std::pair<const char*, const char*> values[] = {
        {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"},
        {"SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"},
        {"Software\\x", ""},
    };
    for (const auto& [key, name] : values) {
        try {
            registry.machineValue(QString::fromLatin1(key), QString::fromLatin1(name));
            registry.machineString(QString::fromLatin1(key), QString::fromLatin1(name));
        } catch (const platform::AppError&) {
        }
    }
    // Each line's data part as a value on its own.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // For a line without '=', indexOf gives -1, so mid(0) hands the whole line to
    // parseRegistryData.
    for (const QString& line : text.split(QLatin1Char('\n')))
        platform::parseRegistryData(QStringView(line).mid(line.indexOf(QLatin1Char('=')) + 1));
    return 0;
}
