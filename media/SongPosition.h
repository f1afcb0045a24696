#pragma once

#include <QtGlobal>

#include <variant>

namespace media {

// Where a song is to stand: milliseconds from its start, or its end,
// whatever its length turns out to be once the stream is read.
struct SongEnd {};
using SongPosition = std::variant<qint64, SongEnd>;

} // namespace media
