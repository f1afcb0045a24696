#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// Writes all of the data, at the file's position or at an offset, however
// many calls the kernel takes for it (short writes, interrupted calls).
// Returns 0 once all is written, else the error that stopped it: ENOSPC for
// a write that wrote nothing, which would otherwise be tried for ever.
int writeFully(int fd, const char* data, std::size_t size);
int writeFullyAt(int fd, const char* data, std::size_t size, off_t offset);

} // namespace platform
