#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace media {

// The layout of a PCM wave file: where its samples lie and how they are laid.
struct WaveLayout {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataOffset = 0; // of the first sample byte
    qint64 dataSize = 0;

    int blockAlign() const { return channels * bitsPerSample / 8; }
    qint64 byteRate() const { return qint64(sampleRate) * blockAlign(); }
};

// The layout of a RIFF WAVE file holding 8- or 16-bit PCM; throws AppError
// for anything else, or a file that ends before its samples do. Only the
// chunk headers are read.
WaveLayout readWaveLayout(QIODevice& file);
WaveLayout readWaveLayout(const QByteArray& file);
// GStreamer's wave reader (1.22, Debian 12's) ends a data chunk of 2 GiB or
// more at once, as if it held nothing: the most samples a playable file holds.
constexpr qint64 largestPlayableSamples = 0x7FFFFFFF;
// How many bytes of a take still fit into the song and leave it playable:
// whole sample frames, an even count of bytes; 0 when none do.
qint64 roomForTake(const WaveLayout& layout);
// Whether the file is such a wave file: one a take can be recorded into,
// with room left for one.
bool isRecordableWave(const QString& path);

// A canonical PCM wave file around the samples.
QByteArray waveFile(const WaveLayout& format, const QByteArray& samples);

} // namespace media
