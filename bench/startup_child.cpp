// The start-up figure's run of the program: its own start procedure, as its
// main runs it and with the same libraries, with the start page given and a
// report of the moment its main window is shown.
//   startup_child ADDRESS
#include "ShownReporter.h"
#include "app/BrowserPane.h"
#include "app/Form1.h"
#include "app/Module1.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
    app::prepareToolkit();
    if (argc != 2)
        return 2;
    ShownReporter reporter(QStringLiteral("Form1"));
    application.installEventFilter(&reporter);
    const QString page = QString::fromLocal8Bit(argv[1]);
    app::Module1::Main([page] {
        app::Form1::Options options;
        options.startPage = page;
        return new app::Form1(options);
    });
    return QApplication::exec();
}
