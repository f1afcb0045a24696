/*
 * Reads and writes the byte layout of RIFF WAVE files holding 8- or 16-bit PCM. readWaveLayout
 * walks the chunk headers to find the format and where the samples lie. roomForTake and
 * isRecordableWave use that layout to say how many bytes a take may add. waveFile writes a new
 * file with a 44-byte header around given samples. Every parse failure is thrown as an AppError
 * through notPcmWave.
 */
#include "WaveFile.h"

#include "platform/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace media {

namespace {

void put32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void put16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

[[noreturn]] void notPcmWave()
{
    throw platform::AppError(platform::ErrorCode::InvalidCall, {}, QStringLiteral("This is no PCM wave file."));
}

} // namespace

WaveLayout readWaveLayout(QIODevice& file)
{
    // Read chunk header by chunk header: the samples themselves are never
    // read, however large the file.
    const qint64 fileSize = file.size();
    QByteArray head(12, '\0');
    if (!file.seek(0) || file.read(head.data(), 12) != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        notPcmWave();
    WaveLayout layout;
    bool haveFormat = false;
    for (qint64 at = 12; at + 8 <= fileSize;) {
        char chunk[8];
        if (!file.seek(at) || file.read(chunk, 8) != 8)
            notPcmWave();
        const QByteArray id(chunk, 4);
        const qint64 size = qFromLittleEndian<quint32>(chunk + 4);
        const qint64 body = at + 8;
        if (id == "fmt " && size >= 16) {
            char format[16];
            // The device already stands at body after the 8-byte header read, so the first 16
            // format bytes follow directly; any extension past 16 bytes is skipped by the step at
            // the end of the loop.
            if (file.read(format, 16) != 16)
                notPcmWave();
            if (qFromLittleEndian<quint16>(format) != 1)
                notPcmWave();
            layout.channels = qFromLittleEndian<quint16>(format + 2);
            layout.sampleRate = static_cast<int>(qFromLittleEndian<quint32>(format + 4));
            layout.bitsPerSample = qFromLittleEndian<quint16>(format + 14);
            haveFormat = true;
        } else if (id == "data") {
            // Chunks after the data chunk are never visited. A data chunk that comes before any
            // fmt chunk, or claims more bytes than the file holds, is refused.
            if (!haveFormat || body + size > fileSize)
                notPcmWave();
            layout.dataOffset = body;
            layout.dataSize = size;
            break;
        }
        // An odd chunk size is followed by one pad byte: a 5-byte chunk at 12 puts the next header
        // at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat || layout.dataOffset == 0 || layout.channels < 1 || layout.sampleRate < 1 ||
        (layout.bitsPerSample != 8 && layout.bitsPerSample != 16))
        notPcmWave();
    return layout;
}

WaveLayout readWaveLayout(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return readWaveLayout(buffer);
}

qint64 roomForTake(const WaveLayout& layout)
{
    const int block = layout.blockAlign();
    if (block <= 0 || layout.dataSize >= largestPlayableSamples)
        return 0;
    qint64 room = largestPlayableSamples - layout.dataSize;
    // Example: mono 8-bit (block 1) with dataSize 2147483000 leaves room 647, which is odd, so
    // 646. Stereo 16-bit (block 4) gives 647 - 3 = 644, which is already even.
    room -= room % block;
    // A chunk of odd size is padded, which would shift the chunks after it.
    if (room % 2)
        room -= block;
    return qMax<qint64>(0, room);
}

bool isRecordableWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        // A file that cannot be opened, or any layout readWaveLayout refuses, counts as not
        // recordable instead of throwing.
        return roomForTake(readWaveLayout(file)) > 0;
    } catch (const platform::AppError&) {
        return false;
    }
}

QByteArray waveFile(const WaveLayout& format, const QByteArray& samples)
{
    QByteArray file;
    file.reserve(44 + samples.size());
    file.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and
    // 8 for the data header, hence 36 plus the samples.
    put32(file, static_cast<quint32>(36 + samples.size()));
    file.append("WAVEfmt ");
    put32(file, 16);
    put16(file, 1);
    put16(file, static_cast<quint16>(format.channels));
    put32(file, static_cast<quint32>(format.sampleRate));
    put32(file, static_cast<quint32>(format.byteRate()));
    put16(file, static_cast<quint16>(format.blockAlign()));
    put16(file, static_cast<quint16>(format.bitsPerSample));
    file.append("data");
    put32(file, static_cast<quint32>(samples.size()));
    file.append(samples);
    return file;
}

} // namespace media
