#pragma once

#include <QString>

#include <optional>

namespace app {

// The folder a user of a system-wide installation works in:
// $XDG_DATA_HOME/trelvane, by default ~/.local/share/trelvane.
QString userFolderPath();

// Lays out a user's folder over the installation's shared, read-only data,
// as the program expects its installation folder: Pictures and the logo sets
// (Logos/Anzel, Logos/Tavi, Logos/Sample) reach the shared copies by links,
// and Converted and Logos/Backup are the user's own folders. What is there
// already is kept: nothing of the user's is overwritten or removed. Returns
// what stands in the way, in one line, or nothing when the folder is ready.
std::optional<QString> prepareUserFolder(const QString& folder, const QString& sharedData);

} // namespace app
