/*
 * Builds the start-up and shut-down screens window from a twips design: a title, dividing lines,
 * and for each subject a band of three labels, preview boxes, Preview buttons and GO! buttons,
 * plus Backup and Restore buttons. Control names and tab places are numbered by subject and
 * screen, and the constructor links each button to its handler by the same arithmetic. Preview
 * loads a sample into the matching box. GO!, Backup and Restore copy files between the logo sets,
 * the Windows screen files and the backups through the platform file copier, the last two only
 * after the user confirms.
 */
#include "LogoScreensWindow.h"

#include "LogoScreens.h"

#include "gallery/GallerySet.h"
#include "kit/PictureBox.h"
#include "kit/Units.h"
#include "platform/FileCopier.h"
#include "platform/MessageBox.h"
#include "platform/PictureLoader.h"
#include "platform/Services.h"
#include "resources/Artwork.h"

namespace logos {

namespace {

// The three columns, one a screen: where their labels, boxes and buttons
// stand, and what the labels say.
struct Column {
    int labelLeft, labelWidth;
    int boxLeft, installLeft;
    const char* caption;
};
// Twips: one column for each screen, left to right in screen order.
const Column columns[screenCount] = {
    {840, 855, 360, 1320, "STARTUP"},
    {3000, 1575, 2760, 3720, "SHUTING DOWN"},
    {5520, 1095, 5160, 6120, "SHUT DOWN"},
};

// "Command7": the design numbers its controls.
QString numbered(const char* kind, int number) { return QString::fromLatin1(kind) + QString::number(number); }

// What a screen reader says of a screen: "start-up screen".
QString screenSpoken(int screen)
{
    // Indexed by screen minus one.
    static const char* const spoken[screenCount] = {"start-up screen", "shutting-down screen", "shut-down screen"};
    return QString::fromLatin1(spoken[screen - 1]);
}

// The gallery entry's file prefix is what a screen reader says as the subject.
QString subjectSpoken(int subject) { return gallery::GallerySet::byPosition(subject)->filePrefix(); }

// One subject's band: the screen labels, the preview boxes, and the
// Preview and GO! buttons under them. Tab places: the boxes first, then
// the buttons by number. The boxes and buttons of the six look alike: a
// screen reader tells them apart by their names, which say the subject and
// screen after the caption.
void appendBand(kit::Design& design, int subject, int labelTop, int boxTop, int buttonTop)
{
    // Subject 2 gives first = 3: Label5 to 7, Picture4 to 6, Command4 to 6 and Command10 to 12,
    // with tab places 3 to 5, 9 to 11 and 15 to 17.
    const int first = (subject - 1) * screenCount;
    const QString who = subjectSpoken(subject);
    for (int c = 0; c < screenCount; ++c)
        design.append(kit::label(numbered("Label", 2 + first + c), columns[c].labelLeft, labelTop,
                                 columns[c].labelWidth, 255)
                          .caption(QString::fromLatin1(columns[c].caption)).font("Fixedsys", 9));
    // 1935 x 1575 twips is 129 x 105 pixels.
    for (int c = 0; c < screenCount; ++c)
        design.append(kit::pictureBox(numbered("Picture", 1 + first + c), columns[c].boxLeft, boxTop, 1935, 1575)
                          .back(Qt::black).tab(first + c)
                          .describedAs(QStringLiteral("%1, %2").arg(who, screenSpoken(c + 1)))
                          .explainedAs(QStringLiteral("Preview of %1's %2").arg(who, screenSpoken(c + 1))));
    for (int c = 0; c < screenCount; ++c)
        design.append(kit::graphicButton(numbered("Command", 1 + first + c), columns[c].boxLeft, buttonTop, 975, 315)
                          .caption(QStringLiteral("Preview")).picture("artBackground").tab(6 + first + c)
                          .describedAs(QStringLiteral("Preview %1's %2").arg(who, screenSpoken(c + 1)))
                          .explainedAs(QStringLiteral("Shows %1's %2 in the box above").arg(who, screenSpoken(c + 1))));
    for (int c = 0; c < screenCount; ++c)
        design.append(kit::graphicButton(numbered("Command", 7 + first + c), columns[c].installLeft, buttonTop, 975,
                                         315)
                          .caption(QStringLiteral("GO!")).picture("artBackground").tab(12 + first + c)
                          .describedAs(QStringLiteral("GO! %1's %2").arg(who, screenSpoken(c + 1)))
                          .explainedAs(QStringLiteral("Installs %1's %2 over Windows' own").arg(who, screenSpoken(c + 1))));
}

kit::Design logoScreensDesign()
{
    kit::Design design{
        kit::label("Label1", 1920, 240, 3615, 495).caption(QStringLiteral("Startup/Shutdown Screens"))
            .font("Times New Roman", 15.75, true),
        kit::line("Line3", 0, 840, 7800, 840),
        kit::line("Line1", 2520, 840, 2520, 6480),
        kit::line("Line2", 4920, 840, 4920, 6480),
        kit::line("Line4", 0, 6480, 7440, 6480),
    };
    // Band tops in twips; the second band lies 2640 twips below the first.
    appendBand(design, 1, 1080, 1560, 3240);
    appendBand(design, 2, 3720, 4200, 5880);
    // Tab places 18 and 19 follow the 18 numbered controls of the two bands.
    design.append(kit::graphicButton("Command13", 120, 6600, 1815, 315)
                      .caption(QStringLiteral("Backup Original Logo's")).picture("artBackground").tab(18));
    design.append(kit::graphicButton("Command14", 5400, 6600, 1935, 315)
                      .caption(QStringLiteral("Restore Original Logo's")).picture("artBackground").tab(19));
    return design;
}

bool userSaysNo(const QString& question)
{
    // True only for an explicit No.
    return platform::messageBox(question, platform::Buttons::YesNo, platform::Icon::Question) ==
           platform::Answer::No;
}

void copyFile(const QString& source, const QString& target)
{
    platform::Services::instance().fileCopier().copy(source, target);
}

} // namespace

// The client area is 7455 x 7005 twips, which is 497 x 467 pixels.
LogoScreensWindow::LogoScreensWindow()
    : kit::ClassicWindow(QStringLiteral("frmStartup"), {kit::px(7455), kit::px(7005)},
                         kit::TitleButton::Minimize | kit::TitleButton::Close)
{
    setWindowTitle(QStringLiteral("Startup/Shutdown Screens"));
    setWindowIcon(resources::assetIcon(QStringLiteral("icoFlag")));
    setBackgroundColor(kit::rgb(192, 192, 255));
    const QPixmap texture = resources::assetPixmap(QStringLiteral("artBackground"));
    setBackgroundPicture(texture);
    // The resolver returns the window texture for any name, so every button's "artBackground"
    // picture is that texture.
    m_controls = kit::build(client(), logoScreensDesign(), [&](const QString&) { return texture; });

    for (int subject = 1; subject <= subjectCount; ++subject)
        for (int screen = 1; screen <= screenCount; ++screen) {
            // k runs 1 to 6: subject 2, screen 3 gives 6, so Command6 previews and Command12
            // installs, matching appendBand's numbering.
            const int k = (subject - 1) * screenCount + screen;
            m_controls.onClick(numbered("Command", k), [this, subject, screen] { preview(subject, screen); });
            // install, backup and restore use no window state, so these handlers capture no this.
            m_controls.onClick(numbered("Command", 6 + k), [subject, screen] { install(subject, screen); });
        }
    m_controls.onClick(QStringLiteral("Command13"), [] { backup(); });
    m_controls.onClick(QStringLiteral("Command14"), [] { restore(); });
}

void LogoScreensWindow::preview(int subject, int screen)
{
    // A sample that cannot be loaded leaves the box as it was.
    const QImage sample = platform::Services::instance().pictureLoader().load(previewSample(subject, screen));
    const int box = (subject - 1) * screenCount + screen;
    // The name is built the way appendBand numbers the boxes.
    m_controls.get<kit::PictureBox>(numbered("Picture", box))->setPicture(sample);
}

void LogoScreensWindow::install(int subject, int screen)
{
    // Copies the subject's bitmap straight over the Windows screen file, with no confirmation.
    copyFile(installableBitmap(subject, screen), screenFile(screen));
}

void LogoScreensWindow::backup()
{
    if (userSaysNo(QStringLiteral("Ready to backup your original files?")))
        return;
    // Copies in screen order, each screen file to its backup.
    for (int screen = 1; screen <= screenCount; ++screen)
        copyFile(screenFile(screen), backupFile(screen));
    platform::messageBox(QStringLiteral("Successfully backed up files!"));
}

void LogoScreensWindow::restore()
{
    if (userSaysNo(QStringLiteral("Ready to restore your original files that were saved?")))
        return;
    // The reverse of backup: each backup is copied over its screen file.
    for (int screen = 1; screen <= screenCount; ++screen)
        copyFile(backupFile(screen), screenFile(screen));
    platform::messageBox(QStringLiteral("Successfuly restored files"));
}

} // namespace logos
