#include "MediaCommands.h"

#include "CommonDialog.h"
#include "MultimediaControl.h"

#include "kit/Label.h"
#include "kit/PictureBox.h"
#include "kit/ProgressPainter.h"
#include "platform/AppInfo.h"
#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace media {

const QString audioFilter = QStringLiteral(
    "MP3 Files(*.mp3)|*.mp3|Midi Files(*.mid)|*.mid|Wav Files(*.wav)|*.wav|Trelvane Audio Files(*.taf)|*.taf");
const QString videoFilter = QStringLiteral(
    "AVI Files(*.avi)|*.avi|Mpeg Files(*.mpeg)|*.mpeg|Mpg Files(*.mpg)|*.mpg|Trelvane Video Files(*.tvf)|*.tvf");

namespace {

void showAndOpen(const MediaPanel& panel, const QString& path)
{
    panel.pathLabel.setCaption(path);
    panel.control.setFileName(path);
    panel.control.setCommand(QStringLiteral("Open"));
}

// One of the user's own folders (the desktop's Music or Videos) when they
// have it, else their home.
QString usersFolderFor(QStandardPaths::StandardLocation kind)
{
    const QString folder = QStandardPaths::writableLocation(kind);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// From here on any error ends the command without a word, keeping what was
// done: the path stays in the label when the control cannot open the file.
// A cancelled dialog goes on with the name the dialog then reports. Until a
// file is chosen, the dialog opens where the user keeps such files.
void chooseAndOpen(const MediaPanel& panel, const QString& filter, QStandardPaths::StandardLocation kind)
{
    platform::runTrapped([&] {
        panel.dialog.setFilter(filter);
        panel.dialog.setInitDir(usersFolderFor(kind));
        panel.dialog.ShowOpen();
        showAndOpen(panel, panel.dialog.FileName());
    });
}

} // namespace

void Sound(const MediaPanel& panel)
{
    platform::messageBox(QStringLiteral("Trelvane Audio Player will now initialize all the Mp3's, Wav's and Midi "
                                        "files on your system. After the initializing is complete, you may open "
                                        "any Mp3, Wav or Midi files you want to play!"),
                         platform::Buttons::Ok, platform::Icon::Exclamation, platform::appinfo::title());
    // The bar only shows the word: nothing is initialised.
    panel.progressBar.setForeColor(QColor(0, 0, 255));
    for (int percent = 0; percent <= 100; percent += 2)
        kit::updateprogress(panel.progressBar, percent);
    panel.progressBar.Cls();
    chooseAndOpen(panel, audioFilter, QStandardPaths::MusicLocation);
}

void Sound2(const MediaPanel& panel) { chooseAndOpen(panel, videoFilter, QStandardPaths::MoviesLocation); }

void openFile(const MediaPanel& panel, const QString& path)
{
    platform::runTrapped([&] { showAndOpen(panel, path); });
}

} // namespace media
