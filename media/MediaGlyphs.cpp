#include "MediaGlyphs.h"

#include <QPainter>

namespace media {

namespace {

// The glyph's shapes, in pixels: each is nine high at most and stands on
// the glyph's middle line.
constexpr int glyphHeight = 9;

int shapeWidth(QChar shape)
{
    switch (shape.unicode()) {
    case u'|':
        return 2;
    case u'\u25C0':
    case u'\u25B6':
        return 5;
    case u'\u23CF':
        return 9;
    default: // the square and the dot
        return 8;
    }
}

// Triangles pointing the same way touch, as in a rewind sign; bars stand
// apart, as in the pause sign.
int gapBetween(QChar left, QChar right)
{
    const auto triangle = [](QChar c) { return c == u'\u25C0' || c == u'\u25B6'; };
    if (triangle(left) && left == right)
        return 0;
    return left == u'|' && right == u'|' ? 3 : 1;
}

// One shape in one colour, row by row, with its top-left corner at x, top.
void fillShape(QPainter& painter, QChar shape, int x, int top, const QColor& colour)
{
    const auto row = [&](int left, int y, int width) { painter.fillRect(left, y, width, 1, colour); };
    switch (shape.unicode()) {
    case u'|':
        painter.fillRect(x, top, 2, glyphHeight, colour);
        break;
    case u'\u25B6':
        for (int r = 0; r < glyphHeight; ++r)
            row(x, top + r, 5 - qAbs(r - 4));
        break;
    case u'\u25C0':
        for (int r = 0; r < glyphHeight; ++r)
            row(x + qAbs(r - 4), top + r, 5 - qAbs(r - 4));
        break;
    case u'\u25A0':
        painter.fillRect(x, top + 1, 8, 8, colour);
        break;
    case u'\u25CF': {
        const int widths[] = {4, 6, 8, 8, 8, 8, 6, 4};
        for (int r = 0; r < 8; ++r)
            row(x + (8 - widths[r]) / 2, top + 1 + r, widths[r]);
        break;
    }
    case u'\u23CF':
        for (int r = 0; r < 5; ++r)
            row(x + 4 - r, top + r, 2 * r + 1);
        painter.fillRect(x, top + 6, 9, 2, colour);
        break;
    default:
        break;
    }
}

} // namespace

void drawGlyph(QPainter& painter, const QString& glyph, QPoint centre, const QColor& colour)
{
    int width = 0;
    for (int i = 0; i < glyph.size(); ++i)
        width += shapeWidth(glyph[i]) + (i > 0 ? gapBetween(glyph[i - 1], glyph[i]) : 0);
    int x = centre.x() - width / 2;
    const int top = centre.y() - glyphHeight / 2;
    for (int i = 0; i < glyph.size(); ++i) {
        if (i > 0)
            x += gapBetween(glyph[i - 1], glyph[i]);
        fillShape(painter, glyph[i], x, top, colour);
        x += shapeWidth(glyph[i]);
    }
}


} // namespace media
