#pragma once

#include <QCalendarWidget>

namespace app {

// The month calendar of the main window: one month, for looking only, whole
// and legible at its small size. Weeks start on the user's first day.
class MonthView final : public QCalendarWidget {
    Q_OBJECT
public:
    MonthView(QWidget* parent, const QString& name, const QRect& geometry);
};

} // namespace app
