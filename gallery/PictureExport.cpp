/*
 * Exports each exported gallery's pictures as one batch of sixteen copy jobs, with yes/no
 * questions between galleries. Only after that does it paint the progress bar and report success.
 */
#include "PictureExport.h"

#include "GallerySet.h"
#include "kit/PictureBox.h"
#include "kit/ProgressPainter.h"
#include "platform/AppInfo.h"
#include "platform/FileCopier.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

namespace gallery {

namespace {

bool userSaysNo(const QString& question)
{
    // Only an explicit No stops the export; any other answer counts as going on.
    return platform::messageBox(question, platform::Buttons::YesNo, platform::Icon::Question) ==
           platform::Answer::No;
}

} // namespace

void exportPictures(kit::PictureBox& bar)
{
    if (userSaysNo(QStringLiteral("Are you sure you want to convert all the picture files into jpg format?")))
        return;

    const QList<GalleryEntry> galleries = GallerySet::exportedGalleries();
    platform::FileCopier& copier = platform::Services::instance().fileCopier();
    for (int g = 0; g < galleries.size(); ++g) {
        // A gallery's copies go as one batch: one disk flush for all sixteen.
        QList<platform::CopyJob> copies;
        for (int k = 1; k <= GallerySet::picturesPerGallery; ++k)
            copies.append({PicturePath(galleries[g], k), ExportPath(galleries[g], k)});
        copier.copyAll(copies);
        // Asked after every gallery but the last, naming the one just done and the next; with five
        // galleries that makes four questions.
        if (g + 1 < galleries.size() &&
            userSaysNo(QStringLiteral("Converted %1's gallery into jpg format! Proceed with %2's gallery?")
                           .arg(galleries[g].subjectName, galleries[g + 1].subjectName)))
            return;
    }

    // The bar runs only once the copying is done: it shows no real progress.
    bar.setForeColor(QColor(0, 0, 255));
    // Steps through 0, 2, ... 100, which is fifty-one updates with nothing but painting between
    // them.
    for (int percent = 0; percent <= 100; percent += 2)
        kit::updateprogress(bar, percent);
    // Clears the bar before the closing message.
    bar.Cls();
    platform::messageBox(QStringLiteral("Successfully converted files! The files are located in Converted "
                                        "directory of the programs directory."),
                         platform::Buttons::Ok, platform::Icon::Information,
                         platform::appinfo::title());
}

} // namespace gallery
