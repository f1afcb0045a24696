#pragma once

#include <QString>

namespace platform {
class WindowsRegistry;
}

// The launcher of the Windows "System Information" tool, which finds the tool
// through the registry.
namespace info {

constexpr qint32 HKEY_LOCAL_MACHINE = static_cast<qint32>(0x80000002u);
// The most a value may hold to be read: the size of the query's buffer.
constexpr int valueBufferSize = 1024;

// Reads one registry value as text, as the classic helper of that name
// does: opens the key for reading, queries the value into a 1,024-byte
// buffer, drops a final zero byte of any type, and turns REG_SZ into its
// text and REG_DWORD into "&h" and its bytes in hexadecimal from the last to
// the first; any other type is read and leaves valueText as it was. False,
// with valueText emptied, when the key or the value is missing, the value
// needs more than the buffer or the registry cannot be read.
bool GetKeyValue(const platform::WindowsRegistry& registry, qint32 rootKey, const QString& subKeyPath,
                 const QString& valueName, QString& valueText);

// Starts the tool from where the registry says it is, its window shown
// normally, without waiting for it; every failure, of the look-up or of the
// start, ends in the one message "System Information Is Unavailable At This
// Time".
void StartSysInfo(const platform::WindowsRegistry& registry);

} // namespace info
