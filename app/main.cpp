#include "BrowserPane.h"
#include "EngineNoiseFilter.h"
#include "Module1.h"
#include "Startup.h"
#include "UserFolder.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Qt ends the program with an abort and a page of text when the window
// system it is told to use is not there; the program says why in one line.
bool displayIsThere()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsOne = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !needsOne || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// "--shared-data DIR", which the system's starter passes, taken out of the
// arguments: the program then works in the user's own folder over DIR.
QString takeSharedData(int& argc, char* argv[])
{
    QString shared;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shared-data") == 0 && i + 1 < argc)
            shared = QFile::decodeName(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return shared;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayIsThere()) {
        std::fputs("trelvane: there is no display to show the player on (neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set)\n",
                   stderr);
        return 1;
    }
    const QString sharedData = takeSharedData(argc, argv);
    app::filterEngineNoise();
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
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
    return QApplication::exec();
}
