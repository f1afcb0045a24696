#pragma once

#include <QString>

// The three Windows start-up and shut-down screens and the logo sets of the
// two subjects that can replace them. Paths are Windows paths: the screen
// files are absolute, the logo sets and backups lie below the installation
// folder.
namespace logos {

constexpr int screenCount = 3;
constexpr int subjectCount = 2;

// Screen 1 shows while Windows starts, 2 while it shuts down, 3 when the
// computer may be switched off.
QString screenFile(int screen);  // "C:\Logo.sys", "C:\Windows\Logow.sys", "C:\Windows\Logos.sys"
QString backupFile(int screen);  // "Logos\Backup\Logo.bak" ...
// Subject 1 is the first gallery's (Anzel), 2 the second's (Tavi).
QString previewSample(int subject, int screen);    // "Logos\Sample\Anzel2.bmp"
QString installableBitmap(int subject, int screen); // "Logos\Anzel\Anzel2.bmp"

} // namespace logos
