#include "BrowserPane.h"
#include "CommandLine.h"
#include "DisplayChoice.h"
#include "EngineNoiseFilter.h"
#include "Form1.h"
#include "Module1.h"
#include "Startup.h"
#include "UserFolder.h"
#include "platform/EndingSignals.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// With no session bus, D-Bus's library starts one for the program
// (dbus-launch), and that bus, with what it starts for a screen reader,
// outlives the program: the program does without one instead.
void doWithoutAMissingSessionBus()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // Where a user session's bus listens, which D-Bus finds by itself.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const app::CommandLine line = app::readCommandLine(arguments);
    switch (line.request) {
    case app::CommandLine::Request::Help:
        std::fputs(app::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case app::CommandLine::Request::Version:
        std::printf("%s\n", app::versionText().toLocal8Bit().constData());
        return 0;
    case app::CommandLine::Request::Mistake:
        std::fprintf(stderr, "trelvane: %s (trelvane --help says what it takes)\n",
                     line.mistake.toLocal8Bit().constData());
        return 2;
    case app::CommandLine::Request::Run:
        break;
    }
    // Qt is told the window system that answered: on one it cannot reach it
    // would end the program with an abort and a page of text.
    const app::DisplayChoice display = app::chooseDisplay(QProcessEnvironment::systemEnvironment());
    if (display.platform.isEmpty()) {
        std::fprintf(stderr, "%s\n", display.problem.toLocal8Bit().constData());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", display.platform.toLocal8Bit());
    doWithoutAMissingSessionBus();
    const QString& sharedData = line.sharedData;
    app::filterEngineNoise();
    app::prepareBrowserEngine();
    // Qt is given the program's name alone: the rest was the program's.
    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    platform::EndingSignals endings;
    app::prepareToolkit();
    if (!sharedData.isEmpty()) {
        const QString folder = app::userFolderPath();
        if (const auto problem = app::prepareUserFolder(folder, sharedData)) {
            std::fprintf(stderr, "%s\n", problem->toLocal8Bit().constData());
            platform::messageBox(*problem, platform::Buttons::Ok, platform::Icon::Exclamation);
            return 1;
        }
        QDir::setCurrent(folder);
    }
    // The start procedure traps nothing: a main window that cannot be built
    // is reported, and with no window open the program ends.
    if (!platform::runGuarded([] { app::Module1::Main(); }))
        return 1;
    // A file named on the command line, as a file manager's "Open with"
    // hands it over: opened as the file commands open theirs.
    if (!line.file.isEmpty() && app::Module1::mainWindow)
        app::Module1::mainWindow->openMediaFile(line.file);
    const int status = endings.requested() ? 0 : QApplication::exec();
    platform::EndingSignals::finishClosing();
    return status;
}
