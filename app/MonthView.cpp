#include "MonthView.h"

#include "kit/Units.h"

#include <QHeaderView>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QTableView>
#include <QToolButton>

namespace app {

namespace {

// Draws a button that opens a menu as a plain button, without the arrow in
// its corner.
class NoMenuArrowStyle final : public QProxyStyle {
public:
    NoMenuArrowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            QStyleOptionToolButton plain(*button);
            plain.features &= ~QStyleOptionToolButton::HasMenu;
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

MonthView::MonthView(QWidget* parent, const QString& name, const QRect& geometry) : QCalendarWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setMinimumSize(0, 0);
    setFont(kit::defaultFont());
    setFirstDayOfWeek(QLocale().firstDayOfWeek());
    setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    setSelectedDate(QDate(2001, 5, 18));
    setCurrentPage(2001, 5);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Day headings of one letter, as the classic month calendar had them;
    // three would be cut short in a column of 25 pixels.
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    kit::setColour(this, QPalette::Highlight, QColor(128, 128, 255));
    kit::setColour(this, QPalette::HighlightedText, Qt::white);
    kit::setColour(this, QPalette::Base, Qt::white);

    // The style's least row and column sizes would push the sixth week out
    // of the control; the day table shares out exactly the room it has.
    if (auto* days = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        days->verticalHeader()->setMinimumSectionSize(0);
        days->horizontalHeader()->setMinimumSectionSize(0);
        days->setAccessibleName(QStringLiteral("Days"));
    }
    setAccessibleName(QStringLiteral("Calendar"));
    // The arrows are pictures only; screen readers name them by what they do.
    const std::pair<const char*, const char*> buttons[] = {{"qt_calendar_prevmonth", "Previous Month"},
                                                           {"qt_calendar_nextmonth", "Next Month"},
                                                           {"qt_calendar_monthbutton", "Month"},
                                                           {"qt_calendar_yearbutton", "Year"}};
    if (auto* yearEdit = findChild<QWidget*>(QStringLiteral("qt_calendar_yearedit")))
        yearEdit->setAccessibleName(QStringLiteral("Year"));
    for (const auto& [button, spoken] : buttons)
        if (auto* found = findChild<QToolButton*>(QString::fromLatin1(button)))
            found->setAccessibleName(QString::fromLatin1(spoken));
    // The month's name opens its menu without an arrow beside it, which
    // would cover the name at this width. (A style sheet would do as well,
    // but brings the toolkit's style-sheet engine into memory for it.)
    if (auto* month = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
        month->setPopupMode(QToolButton::InstantPopup);
        auto* plain = new NoMenuArrowStyle;
        plain->setParent(month);
        month->setStyle(plain);
    }
}

} // namespace app
