#pragma once

#include "kit/ClassicWindow.h"

namespace info {

// The help page: what each of the multimedia control's buttons does.
class HelpWindow final : public kit::ClassicWindow {
    Q_OBJECT
public:
    HelpWindow();
};

// The help text, one line a row, empty lines included.
QString helpText();

} // namespace info
