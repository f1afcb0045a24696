/*
 * Builds the About box from a twip layout and drives the credits panel. A hidden scroll bar serves
 * only as the store for the credits' vertical position. load sets its range and puts it at the top
 * value, and a 55 ms timer calls scrollCredits, which lowers the value and moves the credits text
 * to match. load must run before the timer starts, or the first tick would work on an unset range.
 * Keys are routed so that OK acts as both default and cancel button, and the second button hands a
 * registry reader to StartSysInfo.
 */
#include "AboutWindow.h"

#include "SystemInformation.h"

#include "kit/Units.h"
#include "platform/AppInfo.h"
#include "platform/ErrorGuard.h"
#include "platform/TaskbarEntry.h"
#include "platform/WindowsRegistry.h"
#include "resources/Artwork.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace info {

namespace {

const QColor yellow(255, 255, 0);

kit::Design aboutDesign()
{
    // The 6000-twip credits box sits inside a panel 975 twips tall, so only part of it shows at a
    // time. The scroll bar inside the panel is hidden and only carries the position. The two Line1
    // entries share the same coordinates: one is white and two wide, the other grey.
    return {
        kit::label("lblTitle", 1440, 120, 2805, 360).caption(QStringLiteral("Trelvane Audio Player")).fore(yellow)
            .font("MS Sans Serif", 12, true),
        kit::label("lblVersion", 2160, 480, 1245, 225).caption(QStringLiteral("Version 1.30")).fore(yellow)
            .font("MS Sans Serif", 8.25, true),
        kit::pictureBox("Picture1", 840, 960, 3855, 975).back(Qt::black).noTabStop(),
        kit::textBox("Text1", 240, 0, 3495, 6000).in("Picture1").caption(creditsText()).multiLine()
            .fore(kit::rgb(0, 255, 0)).back(Qt::black).border(kit::BorderStyle::None).noTabStop()
            .describedAs(QStringLiteral("Credits")),
        kit::scrollBar("VScroll1", 0, 0, 255, 3615).in("Picture1").hidden().noTabStop(),
        kit::line("Line1(0)", 0, 2640, 5760, 2640).fore(Qt::white).lineWidth(2),
        kit::line("Line1(1)", 0, 2640, 5760, 2640).fore(kit::rgb(128, 128, 128)),
        kit::button("cmdOK", 4320, 3000, 1260, 345).caption(QStringLiteral("OK")).tab(0),
        kit::button("cmdSysInfo", 4320, 3480, 1245, 345).caption(QStringLiteral("&System Info...")).tab(1),
        kit::label("lblDisclaimer", 240, 3000, 3870, 945)
            .caption(QStringLiteral("Trelvane Audio Player, Copyright (C) 2001 Trelvane Software. Windows ME, "
                                    "Windows 98 and Windows 95 are trademarks of Microsoft Corporation."))
            .fore(Qt::white).font("MS Sans Serif", 8.25, true).wrap(),
    };
}

// A design height in twips, read in the window's vertical unit and rounded
// to a 16-bit integer, as a scroll bar's values are.
qint16 toVerticalUnits(double twips) { return static_cast<qint16>(std::lround(twips / AboutWindow::twipsPerUnitY)); }

} // namespace

QString creditsText()
{
    return QStringLiteral("Trelvane Audio Player\r\n"
                          "\r\n"
                          "Version 1.30\r\n"
                          "\r\n"
                          "Programming & Designed by : Corin Vale\r\n"
                          "\r\n"
                          "Company : Trelvane Software\r\n"
                          "\r\n"
                          "Website : http://www.trelvane.net\r\n"
                          "\r\n"
                          "E-Mail : support@trelvane.net\r\n"
                          "\r\n"
                          "Trelvane Audio Player is Copyright (C) 2001 Trelvane Software. All Rights Reserved.");
}

AboutWindow::AboutWindow()
    : kit::ClassicWindow(QStringLiteral("frmAbout"), {kit::px(5745), kit::px(4305)}, kit::TitleButton::Close)
{
    // A fixed dialog frame, kept out of the task bar.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    platform::keepOutOfTaskbar(*this);
    setWindowTitle(QStringLiteral("About Trelvane Audio Player"));
    setWindowIcon(resources::assetIcon(QStringLiteral("icoAbout")));
    setBackgroundColor(kit::rgb(192, 192, 192));
    setBackgroundPicture(resources::assetPixmap(QStringLiteral("artAboutPhoto")));
    // No picture resolver is passed, and this design names no pictures.
    m_controls = kit::build(client(), aboutDesign());

    auto* credits = m_controls.get<QPlainTextEdit>(QStringLiteral("Text1"));
    credits->setReadOnly(true);
    // The blank cursor hides the pointer while it is over the credits text.
    credits->viewport()->setCursor(resources::assetCursor(QStringLiteral("curBlank")));
    m_controls.get<QPushButton>(QStringLiteral("cmdOK"))->setDefault(true);
    m_controls.onClick(QStringLiteral("cmdOK"), [this] { close(); });
    // Each press reads the registry through a fresh WindowsRegistry object.
    m_controls.onClick(QStringLiteral("cmdSysInfo"), [] { StartSysInfo(platform::WindowsRegistry()); });

    // Timer1 is parented to the panel, so it is deleted with the panel.
    auto* inner = new QTimer(m_controls[QStringLiteral("Picture1")]);
    inner->setObjectName(QStringLiteral("Timer1"));
    inner->setInterval(55);
    auto* scroller = new QTimer(this);
    scroller->setObjectName(QStringLiteral("Timer2"));
    scroller->setInterval(55);
    // At 55 ms per tick, the credits move about eighteen times a second, 20 units each time.
    connect(scroller, &QTimer::timeout, this, platform::guarded([this] { scrollCredits(); }));
    // Sets the scroll range and puts the position at its maximum before the first tick reads it.
    load();
    scroller->start();
}

void AboutWindow::load()
{
    // These replace the title and version captions written in the design with the application's
    // own.
    setWindowTitle(QStringLiteral("About ") + platform::appinfo::title());
    m_controls.get<QLabel>(QStringLiteral("lblVersion"))->setText(platform::appinfo::versionText());
    m_controls.get<QLabel>(QStringLiteral("lblTitle"))->setText(platform::appinfo::title());
    auto* position = m_controls.get<QScrollBar>(QStringLiteral("VScroll1"));
    const double panelHeightTwips = m_controls[QStringLiteral("Picture1")]->height() * kit::twipsPerPixel;
    const double creditsHeightTwips = m_controls[QStringLiteral("Text1")]->height() * kit::twipsPerPixel;
    // Max is the panel's height converted to the window's vertical unit. If the panel were 975
    // twips tall, 975 / 1.4488183 = 672.95, which rounds to 673.
    position->setMaximum(toVerticalUnits(panelHeightTwips));
    // Min is the credits' height in twips, negated and rounded but not converted; with 6000 twips
    // it is -6000.
    position->setMinimum(static_cast<qint16>(-std::lround(creditsHeightTwips)));
    // Every cycle of the rolling credits starts from this value.
    position->setValue(position->maximum());
}

void AboutWindow::scrollCredits()
{
    // Pending events run once or twice a tick; an OK among them closes the
    // window, and no more of the tick runs for it.
    QPointer<AboutWindow> alive(this);
    auto* position = m_controls.get<QScrollBar>(QStringLiteral("VScroll1"));
    const int value = position->value();
    // With Min at -6000, the value drops by 20 each tick until a tick finds it below -5970. For
    // example, -5967 becomes -5987, and on the next tick it jumps back to Max.
    if (value >= position->minimum() + 30) {
        position->setValue(value - 20);
    } else {
        position->setValue(position->maximum());
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    // The position is in the panel's twips, though Max came in the window's unit.
    QWidget* credits = m_controls[QStringLiteral("Text1")];
    // The text's y in pixels is the value divided by twipsPerPixel, rounded. A falling value moves
    // the text upward, and a negative one places it above the panel's top.
    credits->move(credits->x(), static_cast<int>(std::lround(position->value() / double(kit::twipsPerPixel))));
    // Lets painting and input run inside the tick.
    QCoreApplication::processEvents();
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // OK is both the default and the cancel button: Esc presses it, and so
    // does Enter unless another button has the focus.
    auto* ok = m_controls.get<QPushButton>(QStringLiteral("cmdOK"));
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        (focused ? focused : ok)->click();
        return;
    case Qt::Key_Escape:
        ok->click();
        return;
    default:
        // Every other key keeps the base window's handling.
        kit::ClassicWindow::keyPressEvent(event);
    }
}

} // namespace info
