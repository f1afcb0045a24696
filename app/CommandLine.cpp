/*
 * Turns the program's arguments into a CommandLine request and builds the text that --help and
 * --version print. readCommandLine and helpText each build a fresh Parser, so the help lists
 * exactly the options that are read, apart from the hidden shared-data one. Reading stops at the
 * first answer, in a fixed order: a parse error, then help, then version, then the number of
 * files. Only a plain run fills in the file and the shared-data folder.
 */
#include "CommandLine.h"

#include "UserFolder.h"
#include "platform/AppInfo.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace app {

namespace {

const QString sharedDataOption = QStringLiteral("shared-data");

// The parser, the same for reading and for the help it prints.
struct Parser {
    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("A fan program of the Vyrelles: six picture galleries, a media player and a web pane."));
        // With this mode "-help" reads as "--help" instead of as the bundled letters h, e, l and
        // p; one-letter forms such as "-v" still match the short names.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        // Hidden from the printed help but still parsed like any other option.
        shared.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(shared);
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A sound or video file to open in the player once it has started."),
                                     QStringLiteral("[FILE]"));
    }

    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and end.")};
    // An empty description with a value name makes an option that takes a value; value() at the
    // end of reading gives an empty string when it is absent.
    QCommandLineOption shared{sharedDataOption, QString(), QStringLiteral("DIR")};
};

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    Parser reader;
    CommandLine line;
    // parse() instead of process(): an unknown option or a missing value becomes a Mistake
    // carrying Qt's error text, and Qt neither prints nor exits on its own.
    if (!reader.parser.parse(arguments)) {
        line.request = CommandLine::Request::Mistake;
        line.mistake = reader.parser.errorText();
        return line;
    }
    // Help is tested before version, so "-h -v" gives Help.
    if (reader.parser.isSet(reader.help)) {
        line.request = CommandLine::Request::Help;
        return line;
    }
    if (reader.parser.isSet(reader.version)) {
        line.request = CommandLine::Request::Version;
        return line;
    }
    const QStringList files = reader.parser.positionalArguments();
    // Two or more files are a mistake: "a.mp3 b.mp3" gives "one file at a time, not 2".
    if (files.size() > 1) {
        line.request = CommandLine::Request::Mistake;
        line.mistake = QStringLiteral("one file at a time, not %1").arg(files.size());
        return line;
    }
    // Made absolute against the current folder while it is still the one the program was started
    // in.
    if (!files.isEmpty())
        line.file = QFileInfo(files.first()).absoluteFilePath();
    line.sharedData = reader.parser.value(reader.shared);
    return line;
}

QString helpText()
{
    Parser reader;
    // The anchor matches only at the start of the whole text, so only the first line changes:
    // "Usage: /usr/bin/trelvane [options]" becomes "Usage: trelvane [options]".
    QString text = reader.parser.helpText();
    // Qt names the program after its first argument, which may be a path.
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: trelvane"));
    // %1 is the user's folder as userFolderPath gives it at the moment the help is built.
    text += QStringLiteral(
        "\n"
        "Environment:\n"
        "  WINEPREFIX        the Wine prefix whose drive C: and registry the program\n"
        "                    speaks of (by default ~/.wine); as Wine does, the program\n"
        "                    leaves a prefix that another user owns unused\n"
        "  XDG_DATA_HOME     where each user's folder lies (by default ~/.local/share)\n"
        "  DISPLAY, WAYLAND_DISPLAY\n"
        "                    the display to show the player on\n"
        "  QT_QPA_PLATFORM   the window system Qt is told to use\n"
        "  TMPDIR            where the media player keeps its working copies, when it\n"
        "                    is an absolute path to a folder you may write in (else /tmp)\n"
        "  LPDEST, PRINTER   the printer to print on, before the system's default\n"
        "\n"
        "Each user works in a folder of their own, %1 for you now:\n"
        "the exported pictures go into its Converted folder, and the saved start-up\n"
        "and shut-down screens into Logos/Backup.\n")
                .arg(userFolderPath());
    return text;
}

QString versionText()
{
    // The title, then the three numbers joined by dots, each written in full with no padding.
    return QStringLiteral("%1 %2.%3.%4")
        .arg(platform::appinfo::title())
        .arg(platform::appinfo::versionMajor)
        .arg(platform::appinfo::versionMinor)
        .arg(platform::appinfo::versionRevision);
}

} // namespace app
