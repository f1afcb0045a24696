#pragma once

#include <QByteArray>

namespace platform {

// Little-endian numbers in a file's bytes, which the caller has checked are
// there; read byte by byte, never through a pointer past the data.
inline quint32 littleEndian32(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes.at(at))) | quint32(quint8(bytes.at(at + 1))) << 8 |
           quint32(quint8(bytes.at(at + 2))) << 16 | quint32(quint8(bytes.at(at + 3))) << 24;
}

inline quint16 littleEndian16(const QByteArray& bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

} // namespace platform
