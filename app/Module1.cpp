#include "Module1.h"

#include "Form1.h"
#include "frmSplash.h"
#include "kit/WindowRegistry.h"
#include "resources/Artwork.h"

namespace app {

QPointer<Form1> Module1::mainWindow;

void Module1::Main(const MainWindowFactory& create)
{
    QWidget* splash = kit::WindowRegistry::instance().open(QStringLiteral("frmSplash"),
                                                           [] { return new frmSplash(); });
    // The event loop does not run until the main window is up, so the splash
    // is painted here or not at all.
    splash->repaint();

    mainWindow = create ? create() : new Form1();
    mainWindow->load();

    // Unloaded at once, not when the event loop next runs, with its pictures.
    splash->close();
    delete splash;
    resources::releaseUnusedAssets();
    mainWindow->show();
}

} // namespace app
