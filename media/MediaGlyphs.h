#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;

namespace media {

// Draws one of the control's button glyphs, the classic bitmaps' shapes in
// pixels: its characters name its shapes left to right (the triangles
// U+25B6 and U+25C0, '|' a bar, U+25A0 a square, U+25CF a dot, U+23CF the
// eject sign), centred on the point.
void drawGlyph(QPainter& painter, const QString& glyph, QPoint centre, const QColor& colour);

} // namespace media
