#include "LineControl.h"

#include <QPainter>

namespace kit {

LineControl::LineControl(QWidget* parent, const QString& name, const QLine& line,
                         const QColor& color, DrawMode mode, int width)
    : QWidget(parent), m_line(line), m_color(color), m_mode(mode), m_width(width)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The widget covers the line's bounding box, as wide as the pen at the least.
    setGeometry(QRect(line.p1(), line.p2()).normalized().adjusted(0, 0, width, width));
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!applyDrawMode(painter, m_mode))
        return;
    painter.setPen(QPen(m_color, m_width));
    // A wide pen lies on the line and below it (right of it, if upright),
    // the extra pixel of an even width on that side: Qt would centre it and
    // put half of it outside the control.
    if (m_width % 2 == 0)
        painter.translate(0.5, 0.5);
    painter.drawLine(m_line.translated(-pos()));
}

} // namespace kit
