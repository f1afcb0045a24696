/*
 * Builds one gallery's window from a shared layout in twips, filled in with the entry's print
 * button name and hint size, and wires its controls. Each of the sixteen numbered buttons loads
 * its picture through the platform picture loader into the viewing box. The print button sends the
 * box's current picture to the printer under the window's caption. The window keeps its own copy
 * of the entry, so the caller's entry need not outlive it.
 */
#include "GalleryWindow.h"

#include "kit/Design.h"
#include "kit/PictureBox.h"
#include "kit/Units.h"
#include "platform/DefaultPrinter.h"
#include "platform/PictureLoader.h"
#include "platform/Services.h"
#include "resources/Artwork.h"

namespace gallery {

namespace {

// The gallery window's layout, row for row. The sixteen picture buttons
// stand in two columns in the frame; the hint's size is the gallery's own.
kit::Design galleryDesign(const GalleryEntry& entry)
{
    kit::Design design{
        kit::frame("Frame1", 120, 240, 1575, 5895).caption(QStringLiteral("Select Picture"))
            .back(QColor(0, 0, 64)).fore(Qt::white),
        kit::pictureBox("Picture1", 1920, 360, 7860, 7860).back(QColor(0, 0, 128)).picture("artBackground")
            .describedAs(QStringLiteral("Picture Viewer")),
        kit::label("Label1", 5040, 120, 1095, 255).caption(QStringLiteral("Picture Viewer")).fore(Qt::white),
    };
    for (int k = 1; k <= GallerySet::picturesPerGallery; ++k) {
        // Odd numbers go in the left column at x 240 and even ones in the right at x 840, two to a
        // row and 600 twips apart. So k = 5 lands at row 2, x 240, y 1680, and k = 16 at row 7, x
        // 840, y 4680, leaving the print button at y 5280 clear below.
        const int row = (k - 1) / 2;
        design.append(kit::button(QStringLiteral("Command%1").arg(k), k % 2 ? 240 : 840, 480 + 600 * row, 495, 375)
                          .in("Frame1").caption(QString::number(k)).describedAs(QStringLiteral("Picture %1").arg(k)));
    }
    // The button's name comes from the entry, so the click hook in the constructor must use the
    // same entry.printButton.
    design.append(kit::button(entry.printButton, 240, 5280, 1095, 375).in("Frame1").caption(QStringLiteral("Print")));
    design.append(kit::label("Label2", 120, 6240, entry.hintSize.width(), entry.hintSize.height())
                      .caption(QStringLiteral("BEFORE PRESSING THE PRINT BUTTON, MAKE SURE YOU HAVE SELECTED ONE "
                                              "OF THE PICTURE ABOVE, BEFORE PRINTING IMAGE!"))
                      .fore(QColor(255, 0, 0)).back(Qt::black).font("Arial", 9, true).wrap());
    return design;
}

} // namespace

GalleryWindow::GalleryWindow(const GalleryEntry& entry)
    : kit::ClassicWindow(entry.window, {kit::px(9510), kit::px(6825)},
                         kit::TitleButton::Minimize | kit::TitleButton::Maximize | kit::TitleButton::Close),
      m_entry(entry)
{
    setWindowTitle(entry.windowCaption);
    setWindowIcon(resources::assetIcon(QStringLiteral("icoFlag")));
    setBackgroundColor(Qt::black);

    // assetPixmap resolves the picture names the design uses, such as artBackground for the
    // viewing box.
    const kit::Controls controls = kit::build(client(), galleryDesign(entry), resources::assetPixmap);
    m_viewer = controls.get<kit::PictureBox>(QStringLiteral("Picture1"));
    m_viewer->setAutoSize(true);
    // k is captured by value, so each button keeps its own number.
    for (int k = 1; k <= GallerySet::picturesPerGallery; ++k)
        controls.onClick(QStringLiteral("Command%1").arg(k), [this, k] { showPicture(k); });
    controls.onClick(entry.printButton, [this] { printShownPicture(); });
}

void GalleryWindow::showPicture(int k)
{
    // Read afresh on every click: nothing is cached. A failed load leaves
    // the box with the picture it showed.
    const QImage picture = platform::Services::instance().pictureLoader().load(PicturePath(m_entry, k));
    m_viewer->setPicture(picture);
}

void GalleryWindow::printShownPicture()
{
    // Prints whatever the box holds at that moment; nothing checks that a numbered picture was
    // loaded first.
    platform::Services::instance().printer().printPicture(m_viewer->picture(), m_entry.windowCaption);
}

} // namespace gallery
