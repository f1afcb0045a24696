#pragma once

#include <QImage>

// A picture whose every pixel says where it lies (red x, green y, blue the
// 256-pixel block), so that any shift or cut of it shows.
inline QImage coordinatePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    return image;
}
