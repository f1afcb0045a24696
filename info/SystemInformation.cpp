/*
 * Finds and starts the Windows System Information tool from registry data. GetKeyValue reads one
 * machine value and turns it into text. StartSysInfo first tries the tool's own path value;
 * failing that, it builds the path from the shared tools folder value and checks that the file is
 * there. Any failure along the way, thrown or reported, ends in the same message box.
 */
#include "SystemInformation.h"

#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"
#include "platform/ProgramStarter.h"
#include "platform/Services.h"
#include "platform/WindowsHost.h"
#include "platform/WindowsRegistry.h"

#include <QFileInfo>

namespace info {

namespace {

// Asked first: its PATH value is taken as the tool's full path, and no file check is made on it.
const QString toolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString toolValue = QStringLiteral("PATH");
// The fallback: this value names the folder in which MSINFO32.EXE is looked for.
const QString folderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString folderValue = QStringLiteral("MSINFO");

// An ordinary file, as the file look-up of Windows counts one: no folder,
// and nothing hidden (a dot name here) or marked as system.
bool isOrdinaryFile(const QString& windowsPath)
{
    // Maps the Windows path onto the host file system before asking about the file.
    const QFileInfo file(platform::WindowsHost().toHostPath(windowsPath));
    return file.isFile() && !file.isHidden();
}

QString hexDigitsFromLastToFirst(const QByteArray& bytes)
{
    QString text;
    // Walks from the last byte to the first, writing each byte in upper-case hex with no leading
    // zero, so the bytes 2A 01 give 12A.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        text += QString::number(static_cast<quint8>(bytes[i]), 16).toUpper();
    return text;
}

} // namespace

bool GetKeyValue(const platform::WindowsRegistry& registry, qint32 rootKey, const QString& subKeyPath,
                 const QString& valueName, QString& valueText)
{
    // Only the machine's registry is in the Wine prefix; any other root
    // fails to open as an unknown key does.
    std::optional<platform::RegistryValue> value;
    // Data longer than valueBufferSize fails the same way a missing value does, and empties the
    // text.
    if (rootKey != HKEY_LOCAL_MACHINE ||
        !platform::runTrapped([&] { value = registry.machineValue(subKeyPath, valueName); }) || !value ||
        value->data.size() > valueBufferSize) {
        valueText.clear();
        return false;
    }
    QByteArray kept = value->data;
    // Drops one trailing NUL, so a string stored with its terminator reads without it.
    if (kept.endsWith('\0'))
        kept.chop(1);
    switch (value->type) {
    case platform::RegSz:
        valueText = QString::fromLatin1(kept);
        break;
    case platform::RegDword:
        valueText = QStringLiteral("&h") + hexDigitsFromLastToFirst(kept);
        break;
    // Any other type returns true and leaves valueText as the caller passed it.
    default:
        break;
    }
    return true;
}

void StartSysInfo(const platform::WindowsRegistry& registry)
{
    const bool started = platform::runTrapped([&] {
        QString path;
        if (!GetKeyValue(registry, HKEY_LOCAL_MACHINE, toolKey, toolValue, path)) {
            QString folder;
            if (!GetKeyValue(registry, HKEY_LOCAL_MACHINE, folderKey, folderValue, folder))
                throw platform::AppError(platform::ErrorCode::FileNotFound, toolKey);
            path = folder + QStringLiteral("\\MSINFO32.EXE");
            if (!isOrdinaryFile(path))
                throw platform::AppError(platform::ErrorCode::FileNotFound, path);
        }
        // A throw from the starter ends in the same message box as the look-up failures.
        platform::Services::instance().programStarter().start(path, platform::WindowStyle::Normal);
    });
    if (!started)
        platform::messageBox(QStringLiteral("System Information Is Unavailable At This Time"));
}

} // namespace info
