#pragma once

#include "kit/ClassicWindow.h"
#include "kit/Design.h"

namespace info {

// The About box: title, version, the credits rising without end in a black
// panel, a copyright notice, OK, and a button that starts the Windows System
// Information tool.
class AboutWindow final : public kit::ClassicWindow {
    Q_OBJECT
public:
    // The window's user scale: twips per horizontal and per vertical unit.
    static constexpr double twipsPerUnitX = 1.0649039;
    static constexpr double twipsPerUnitY = 1.4488183;

    AboutWindow();

    // One tick of Timer2: the credits rise 20 twips while their position is
    // at least 30 above its minimum, else start again from the maximum.
    void scrollCredits();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();

    kit::Controls m_controls;
};

// The credits, lines separated by CR LF.
QString creditsText();

} // namespace info
