#pragma once

#include <QString>

namespace platform {

// The folder for the program's temporary files: $TMPDIR when it is an
// absolute path to a folder this user may write in, else /tmp. Never the
// current folder, which an unset or odd TMPDIR would otherwise give.
QString temporaryFolderPath();

} // namespace platform
