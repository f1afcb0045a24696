/*
 * Draws the classic look by passing every style call to the toolkit's Windows style, with two
 * exceptions. Four standard icons are painted in code here: the toolbar overflow chevrons as
 * single points on a 9 by 9 pixmap, and the left and right arrows by asking the base style to draw
 * its own arrow primitive onto a 16 by 16 pixmap. Item text is drawn a second time, one pixel to
 * the right, when isOverstruckBold accepts the painter's font.
 */
#include "ClassicStyle.h"

#include "Units.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace kit {

namespace {

// Two chevrons pointing right, or down, in black on clear: ">>".
QIcon overflowArrows(Qt::Orientation pointing)
{
    QPixmap arrows(9, 9);
    arrows.fill(Qt::transparent);
    QPainter painter(&arrows);
    painter.setPen(Qt::black);
    for (int chevron : {0, 4})
        for (int step = 0; step < 4; ++step) {
            // Each chevron is two strokes meeting at its tip.
            const int along = chevron + step, across = 1 + step, back = 7 - step;
            if (pointing == Qt::Horizontal) {
                painter.drawPoint(along, across);
                painter.drawPoint(along, back);
            } else {
                painter.drawPoint(across, along);
                painter.drawPoint(back, along);
            }
        }
    return QIcon(arrows);
}

// The style's own arrow, the small black triangle of its scroll bars and
// spin boxes, as an icon.
QIcon arrow(const QStyle& style, QStyle::PrimitiveElement direction)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOption option;
    option.rect = picture.rect();
    option.palette = style.standardPalette();
    option.state = QStyle::State_Enabled;
    style.drawPrimitive(direction, &option, &painter);
    return QIcon(picture);
}

} // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    // The offset second pass widens every stroke of the text by one pixel.
    if (isOverstruckBold(painter->font()))
        QProxyStyle::drawItemText(painter, rect.translated(1, 0), flags, palette, enabled, text, textRole);
}

QIcon ClassicStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    switch (which) {
    case SP_ToolBarHorizontalExtensionButton:
        return overflowArrows(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return overflowArrows(Qt::Vertical);
    case SP_ArrowLeft:
        return arrow(*baseStyle(), PE_IndicatorArrowLeft);
    case SP_ArrowRight:
        return arrow(*baseStyle(), PE_IndicatorArrowRight);
    default:
        return QProxyStyle::standardIcon(which, option, widget);
    }
}

} // namespace kit
