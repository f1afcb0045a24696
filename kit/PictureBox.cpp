/*
 * Keeps a persistent inside-sized image that the box repaints from, so drawing outlives repaints.
 * The image is rebuilt from background colour and picture whenever the picture, colour, border or
 * inside size changes. The drawing calls (Print, LineBoxFilled) paint into that image through
 * user-scale coordinates, which toPixelX/toPixelY map to pixels using the scale that resetScale
 * derives from the inside size. Cls rebuilds the image, homes the text position and zeroes the
 * progress value. Paint events only draw the border, the image and a keyboard focus cue.
 */
#include "PictureBox.h"

#include "Accessibility.h"
#include "platform/AppError.h"
#include "Units.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace kit {

PictureBox::PictureBox(QWidget* parent, const QString& name, const QRect& geometry)
    : QWidget(parent)
{
    installAccessibility();
    setObjectName(name);
    setGeometry(geometry);
    // The border panel and the inside image together cover the widget, so Qt need not erase it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Geometry must already be set: both calls read insideRect.
    clearToBackground();
    resetScale();
}

QRect PictureBox::insideRect() const
{
    const int b = borderWidth();
    return rect().adjusted(b, b, -b, -b);
}

void PictureBox::setPicture(const QImage& picture)
{
    // A picture already in the box's own format is shared, not copied.
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    fitToPicture();
    clearToBackground();
    update();
}

void PictureBox::setBackColor(const QColor& color)
{
    m_backColor = color;
    clearToBackground();
    update();
}

QWidget* PictureBox::childArea()
{
    // Created on first request only; a box that never holds controls has no child area.
    if (!m_childArea) {
        // Transparent: the box paints the inside, the area only clips.
        m_childArea = new QWidget(this);
        m_childArea->setObjectName(QStringLiteral("inside"));
        m_childArea->setGeometry(insideRect());
        m_childArea->show();
    }
    return m_childArea;
}

void PictureBox::setBorder(Border border)
{
    m_border = border;
    // A new border width moves the inside, so the child area follows it.
    if (m_childArea)
        m_childArea->setGeometry(insideRect());
    fitToPicture();
    clearToBackground();
    resetScale();
    update();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToPicture();
}

void PictureBox::fitToPicture()
{
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size() + QSize(2 * borderWidth(), 2 * borderWidth()));
}

void PictureBox::clearToBackground()
{
    // A zero-sized inside still gets a 1x1 image, so the painters in Print and LineBoxFilled
    // always have a target.
    const QSize inside = insideRect().size().expandedTo(QSize(1, 1));
    // A picture that fills the inside exactly is the image itself: one copy
    // of its pixels, until something is drawn over it.
    if (m_picture.size() == inside) {
        m_image = m_picture;
        return;
    }
    // An image of the right size is reused and only refilled.
    if (m_image.size() != inside)
        m_image = QImage(inside, QImage::Format_RGB32);
    m_image.fill(m_backColor);
    if (!m_picture.isNull()) {
        QPainter painter(&m_image);
        // Drawn unscaled at the top-left; the image bounds clip whatever overhangs.
        painter.drawImage(0, 0, m_picture);
    }
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_childArea)
        m_childArea->setGeometry(insideRect());
    // A resize that keeps the inside size keeps what was drawn.
    if (m_image.size() != insideRect().size())
        clearToBackground();
    // Any resize returns the scale to twips, undoing an earlier setScaleWidth.
    resetScale();
}

void PictureBox::resetScale()
{
    // Example: an inside of 125 x 101 pixels gives 1875 x 1515 twips.
    m_scaleWidth = insideRect().width() * twipsPerPixel;
    m_scaleHeight = insideRect().height() * twipsPerPixel;
}

void PictureBox::Cls()
{
    clearToBackground();
    m_currentX = 0;
    m_currentY = 0;
    // Resets the value to 0, which raises an accessibility event when the box is a progress bar
    // and the value was not already 0.
    setProgressValue(0);
    // The screen follows at the next paint, as any change of the box does.
    update();
}

void PictureBox::setProgressValue(double value)
{
    // An unchanged value raises no accessibility event.
    if (value == m_progressValue)
        return;
    m_progressValue = value;
    if (m_progressBar) {
        QAccessibleValueChangeEvent changed(this, value);
        QAccessible::updateAccessibility(&changed);
    }
}

void PictureBox::setScaleWidth(double units)
{
    // A zero width would divide by zero in toPixelX.
    if (units == 0)
        throw platform::AppError(platform::ErrorCode::InvalidCall, objectName());
    m_scaleWidth = units;
}

void PictureBox::setDrawMode(int mode)
{
    // Only values from 1 to 16 are accepted; anything else throws.
    if (mode < 1 || mode > 16)
        throw platform::AppError(platform::ErrorCode::InvalidCall, objectName());
    m_drawMode = static_cast<kit::DrawMode>(mode);
}

// Example: ScaleWidth 100 over 125 pixels maps x = 50 to qRound(62.5) = 63.
int PictureBox::toPixelX(double x) const { return qRound(x * insideRect().width() / m_scaleWidth); }

int PictureBox::toPixelY(double y) const { return qRound(y * insideRect().height() / m_scaleHeight); }

double PictureBox::TextWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text) * m_scaleWidth / insideRect().width();
}

double PictureBox::TextHeight(const QString&) const
{
    return QFontMetrics(font()).height() * m_scaleHeight / insideRect().height();
}

void PictureBox::Print(const QString& text)
{
    QFont drawn = font();
    drawn.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(drawn);
    painter.setPen(m_foreColor);
    // drawText places the baseline at the point, so the ascent is added to put the text's top at
    // CurrentY.
    painter.drawText(QPoint(toPixelX(m_currentX), toPixelY(m_currentY) + QFontMetrics(drawn).ascent()), text);
    m_currentX = 0;
    // The height is in user units, so the next Print starts one font line lower.
    m_currentY += TextHeight(text);
}

void PictureBox::LineBoxFilled(double x1, double y1, double x2, double y2)
{
    // The far corner is excluded: x from 0 to 50 at ScaleWidth 100 over 125 pixels fills columns 0
    // to 62, and equal coordinates give an empty box that draws nothing.
    const QRect box = QRect(QPoint(toPixelX(x1), toPixelY(y1)), QPoint(toPixelX(x2), toPixelY(y2)))
                          .normalized()
                          .adjusted(0, 0, -1, -1);
    if (box.isEmpty())
        return;
    QPainter painter(&m_image);
    // When applyDrawMode returns false, nothing is filled.
    if (applyDrawMode(painter, m_drawMode))
        painter.fillRect(box, m_foreColor);
}

// repaint paints at once, whereas update would wait for the event loop.
void PictureBox::Refresh() { repaint(); }

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_border == Border::Sunken)
        qDrawWinPanel(&painter, rect(), palette(), true);
    painter.drawImage(insideRect().topLeft(), m_image);
    if (hasFocus() && m_focusCue) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame sits one pixel inside the inside area, over the image.
        focus.rect = insideRect().adjusted(1, 1, -1, -1);
        focus.backgroundColor = m_backColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    // Tab and other keyboard focus show the cue; a click clears it until focus arrives again by
    // other means.
    m_focusCue = event->reason() != Qt::MouseFocusReason;
    QWidget::focusInEvent(event);
}

} // namespace kit
