#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks of the program, read as GNU programs read
// theirs: --help and --version answer and end, an unknown option is a
// mistake, and a file is opened in the media player once it has started.
struct CommandLine {
    enum class Request { Run, Help, Version, Mistake };
    Request request = Request::Run;
    // Absolute, as the folder the program was started in saw it: the
    // program then works in another.
    QString file;
    // "--shared-data DIR", which the system's starter passes: the program
    // then works in the user's own folder over DIR.
    QString sharedData;
    // One line saying what is wrong, for a mistake.
    QString mistake;
};

// The arguments as the program received them, its own name first.
CommandLine readCommandLine(const QStringList& arguments);

// What --help and --version print.
QString helpText();
QString versionText();

} // namespace app
