#pragma once

#include "kit/ClassicWindow.h"
#include "kit/Design.h"

namespace logos {

// The start-up and shut-down screen installer: for each subject and screen
// a preview of the picture and a button that installs it over the Windows
// screen file, and two buttons that back the three screen files up and
// restore them. All its work is in its buttons' click handlers.
class LogoScreensWindow final : public kit::ClassicWindow {
    Q_OBJECT
public:
    LogoScreensWindow();

private:
    void preview(int subject, int screen);
    static void install(int subject, int screen);
    static void backup();
    static void restore();

    kit::Controls m_controls;
};

} // namespace logos
