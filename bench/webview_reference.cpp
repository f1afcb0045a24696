// The start-up figure's reference: the least a Qt program with one web view
// does to put its window on the screen, loading the same page as the
// program, in the order Qt's own examples do it.
//   webview_reference ADDRESS
#include "ShownReporter.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's sandbox cannot run as root, as for the program.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    ShownReporter reporter(QStringLiteral("reference"));
    application.installEventFilter(&reporter);
    QWebEngineView view;
    view.setObjectName(QStringLiteral("reference"));
    view.setWindowTitle(QStringLiteral("reference"));
    view.setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    view.resize(505, 442); // the main window's size
    view.show();
    return QApplication::exec();
}
