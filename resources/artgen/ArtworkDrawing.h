#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace artgen {

// One asset of the program's artwork, encoded as the program stores it.
struct Asset {
    QString name;
    QString fileName;
    QByteArray bytes;
};

// The eleven window pictures and icons, drawn and encoded.
QList<Asset> drawArtwork();

// The program's icon, drawn at a size.
QImage programIcon(int size);

} // namespace artgen
