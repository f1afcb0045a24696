/*
 * Starts a program from a Windows-style command line. The line is cut into its possible program
 * and argument readings, and the first reading whose program resolves to a file is used. The
 * file's first bytes decide how it runs: Windows executables through wine, ELF files and scripts
 * directly, anything else refused. The process is detached in the current directory, and every
 * failure is thrown as AppError.
 */
#include "ProgramStarter.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

enum class ProgramKind { Windows, Native, Unknown };

// At most four bytes are read; a file that cannot be opened is Unknown, and "MZ" needs only two of
// them.
ProgramKind kindOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ProgramKind::Unknown;
    const QByteArray head = file.read(4);
    if (head.startsWith("MZ"))
        return ProgramKind::Windows;
    if (head == "\x7f" "ELF" || head.startsWith("#!"))
        return ProgramKind::Native;
    return ProgramKind::Unknown;
}

bool looksLikePath(const QString& program)
{
    // A backslash, slash or colon (a drive letter) marks a path, which is mapped rather than
    // searched for.
    return program.contains(QLatin1Char('\\')) || program.contains(QLatin1Char('/')) ||
           program.contains(QLatin1Char(':'));
}

} // namespace

CommandLine CommandLine::parse(const QString& line)
{
    const QString trimmed = line.trimmed();
    CommandLine result;
    QString rest;
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char('"'), 1);
        // Without a closing quote, the program is the rest of the line and there are no arguments;
        // for "C:\a b\x.exe" -v the program is C:\a b\x.exe and the rest is -v.
        result.program = trimmed.mid(1, close < 0 ? -1 : close - 1);
        rest = close < 0 ? QString() : trimmed.mid(close + 1);
    } else {
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        result.program = trimmed.left(blank < 0 ? trimmed.size() : blank);
        rest = blank < 0 ? QString() : trimmed.mid(blank + 1);
    }
    result.arguments = QProcess::splitCommand(rest);
    return result;
}

QList<CommandLine> CommandLine::readings(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('"')))
        return {parse(trimmed)};
    // No program's path is longer than MAX_PATH, so the blanks after that
    // end no reading but the first (the plain parse, whatever its length);
    // without the bound a long line of blanks would make as many readings as
    // it has blanks, each holding the rest of the line.
    constexpr qsizetype maxPath = 260;
    QList<CommandLine> readings;
    // After the first reading, only blanks at position 260 or less start another one; for "a b c"
    // the readings are a with [b, c], then "a b" with [c], then the whole line.
    for (qsizetype blank = trimmed.indexOf(QLatin1Char(' ')); blank >= 0 && (readings.isEmpty() || blank <= maxPath);
         blank = trimmed.indexOf(QLatin1Char(' '), blank + 1))
        readings.append({trimmed.left(blank), QProcess::splitCommand(trimmed.mid(blank + 1))});
    // The whole line as a program with no arguments is always the last reading.
    readings.append({trimmed, {}});
    return readings;
}

QStringList ProgramLocator::searchFolders() const
{
    QStringList folders{QCoreApplication::applicationDirPath(), QDir::currentPath()};
    try {
        folders += m_host.systemFolders();
    } catch (const AppError&) {
        // Another user's prefix: its folders are not searched.
    }
    const QString path = qEnvironmentVariable("PATH");
    // PATH is split on colons, the host's separator, and empty entries are skipped.
    for (const QString& folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders += folder;
    return folders;
}

QString ProgramLocator::locate(const QString& program) const
{
    if (program.isEmpty())
        return {};
    if (looksLikePath(program)) {
        const QString path = m_host.toHostPath(program);
        // A mapped path is returned only when it is an existing file; no folder search follows.
        return QFileInfo(path).isFile() ? path : QString();
    }
    // Windows adds ".exe" to a bare name that has no extension of its own.
    QStringList names{program};
    if (!program.contains(QLatin1Char('.')))
        names += program + QStringLiteral(".exe");
    // Folders are tried in order, and within each the name as given comes before its .exe form;
    // the first hit wins.
    for (const QString& folder : searchFolders()) {
        for (const QString& name : names) {
            const QString entry = findEntryIgnoringCase(folder, name);
            if (!entry.isEmpty() && QFileInfo(folder + QLatin1Char('/') + entry).isFile())
                return folder + QLatin1Char('/') + entry;
        }
    }
    return {};
}

void HostProgramStarter::start(const QString& commandLine, WindowStyle style)
{
    const QList<CommandLine> readings = CommandLine::readings(commandLine);
    // The first reading is kept, so the error names its program when no reading resolves.
    CommandLine command = readings.constFirst();
    QString path;
    const ProgramLocator locator;
    for (const CommandLine& reading : readings) {
        path = locator.locate(reading.program);
        if (!path.isEmpty()) {
            command = reading;
            break;
        }
    }
    if (path.isEmpty())
        throw AppError(ErrorCode::FileNotFound, command.program);

    QString executable = path;
    QStringList arguments = command.arguments;
    switch (kindOf(path)) {
    case ProgramKind::Windows: {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty())
            throw AppError(ErrorCode::InvalidCall, command.program,
                           QStringLiteral("This is a Windows program, and wine is not installed."));
        executable = wine;
        // Only wine's own start command can ask for a minimized window.
        const QStringList launch = style == WindowStyle::Minimized
                                       ? QStringList{QStringLiteral("start"), QStringLiteral("/min"),
                                                     QStringLiteral("/unix"), path}
                                       : QStringList{path};
        // For a minimized start of /p/x.exe with [-v], wine gets start /min /unix /p/x.exe -v;
        // otherwise it gets /p/x.exe -v.
        arguments = launch + arguments;
        break;
    }
    case ProgramKind::Native:
        // A script or ELF file without execute permission is refused before any start is tried.
        if (!QFileInfo(path).isExecutable())
            throw AppError(ErrorCode::PermissionDenied, command.program);
        break;
    case ProgramKind::Unknown:
        throw AppError(ErrorCode::InvalidCall, command.program,
                       QStringLiteral("This file is not a program that can be started."));
    }

    if (!QProcess::startDetached(executable, arguments, QDir::currentPath()))
        throw AppError(ErrorCode::PathFileAccessError, command.program);
}

} // namespace platform
