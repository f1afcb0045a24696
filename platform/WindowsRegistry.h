#pragma once

#include "WindowsHost.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The value types of the registry, numbered as Windows numbers them.
enum RegistryType : quint32 {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
};

// A value as the ANSI query of Windows hands it over: its type, and its
// bytes, string types in the ANSI code page with their final zero.
struct RegistryValue {
    quint32 type = RegNone;
    QByteArray data;
};

// Reads values of HKEY_LOCAL_MACHINE from the Wine prefix's system.reg, read
// only: the file is opened for reading and nothing else, so a registry the
// user may read but not write serves as well. Key and value names match
// without regard to case, as in Windows.
class WindowsRegistry final {
public:
    explicit WindowsRegistry(WindowsHost host = WindowsHost()) : m_host(std::move(host)) {}

    // The value under a key such as "SOFTWARE\Microsoft\Shared Tools\MSINFO";
    // an empty value name reads the key's default value. Nothing when the
    // file, the key or the value is missing. Throws AppError when the file is
    // there but cannot be read or is not a registry file.
    std::optional<RegistryValue> machineValue(const QString& key, const QString& valueName) const;

    // The text of a string value (REG_SZ or REG_EXPAND_SZ, unexpanded); nothing
    // for a value of another type.
    std::optional<QString> machineString(const QString& key, const QString& valueName) const;

private:
    WindowsHost m_host;
};

// The bytes of a system.reg value's data as Wine writes it: a quoted string
// with Wine's escapes, str(N):"...", dword:XXXXXXXX, hex:.. or hex(N):..
// (the line breaks of long hex data already joined). Nothing when it is no
// value data Wine writes.
std::optional<RegistryValue> parseRegistryData(QStringView data);

// Text as the ANSI code page holds it: Latin-1, with "?" for what it lacks.
QByteArray toAnsi(const QString& text);

} // namespace platform
