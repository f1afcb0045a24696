/*
 * Builds the captionless splash window from a layout of one white frame holding two pictures and
 * five labels. It then replaces the placeholder captions of the version and product labels with
 * the running program's values. The constructor builds the controls before it calls load, because
 * load looks the labels up by name among the built controls.
 */
#include "frmSplash.h"

#include "kit/Design.h"
#include "kit/Label.h"
#include "kit/Units.h"
#include "platform/AppInfo.h"
#include "resources/Artwork.h"

namespace app {

namespace {

// The splash's layout, row for row; every control lies in the white frame.
kit::Design splashDesign()
{
    const QColor black(0, 0, 0), white(255, 255, 255);
    // The frame sits at 120, 120 and measures 7275 by 4455 in a 7500 by 4710 window, leaving a
    // margin of the black background around it: 120 at left and top, 105 at right and 135 at the
    // bottom.
    return {
        kit::frame("fraMainFrame", 120, 120, 7275, 4455).back(white).border(kit::BorderStyle::None),
        kit::image("Image1", 240, 1200, 2700, 2025).in("fraMainFrame").picture("artSplashLogo"),
        kit::image("Image2", 3960, 3240, 2985, 810).in("fraMainFrame").picture("artOsBadge"),
        kit::label("lblProductName", 3120, 840, 0, 0).in("fraMainFrame").caption(QStringLiteral("Product"))
            .fore(black).font("Arial", 15.75, true).autoSize(),
        kit::label("lblPlatform", 4320, 2280, 2685, 360).in("fraMainFrame")
            .caption(QStringLiteral("Windows ME/98/95")).fore(black).font("MS Sans Serif", 13.5, true)
            .alignRight().autoSize(),
        kit::label("lblVersion", 5475, 2640, 1530, 300).in("fraMainFrame").caption(QStringLiteral("Version 1.30"))
            .fore(black).alignRight().autoSize(),
        kit::label("lblCompany", 4680, 3000, 2295, 255).in("fraMainFrame")
            .caption(QStringLiteral("Trelvane Software")).fore(black).font("MS Sans Serif", 8.25).autoSize(),
        kit::label("lblCopyright", 3360, 4200, 3615, 255).in("fraMainFrame")
            .caption(QStringLiteral("Copyright (C) 2001 Trelvane Software")).fore(black)
            .font("MS Sans Serif", 8.25).autoSize(),
    };
}

} // namespace

frmSplash::frmSplash()
    : kit::ClassicWindow(QStringLiteral("frmSplash"), {kit::px(7500), kit::px(4710)}, kit::TitleButton::None)
{
    makeCaptionless();
    setBackgroundColor(Qt::black);
    setFont(kit::classicFont(QStringLiteral("MS Sans Serif"), 12, true));
    // kit::build turns each picture name in the layout into a pixmap through
    // resources::assetPixmap and keeps the controls under their names, which load relies on.
    m_controls = kit::build(client(), splashDesign(), resources::assetPixmap);
    load();
}

void frmSplash::load()
{
    // The pointers from get are used unchecked, so these names must match those in splashDesign.
    m_controls.get<kit::Label>(QStringLiteral("lblVersion"))->setCaption(platform::appinfo::versionText());
    m_controls.get<kit::Label>(QStringLiteral("lblProductName"))->setCaption(platform::appinfo::title());
}

} // namespace app
