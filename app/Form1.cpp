/*
 * Builds the main window and wires its commands. The window has a menu bar made from a fixed tree
 * and plain controls laid out from a design in twips. Beside them sit a web pane, a volume slider,
 * a calendar, a multimedia control, a status bar and a one-second clock. load() does the building
 * in order: menus first, since the shortcut filter and wireCommands look actions up by name in
 * m_actions, then the controls, then the commands. Last, it sends the pane to its start page. The
 * tab order lives in m_tabOrder, where the web pane stands for whatever focusTarget returns;
 * applyTabOrder and focusNextPrevChild both walk that list.
 */
#include "Form1.h"

#include "BrowserPane.h"
#include "gallery/GallerySet.h"
#include "gallery/GalleryWindow.h"
#include "gallery/PictureExport.h"
#include "info/AboutWindow.h"
#include "info/HelpWindow.h"
#include "kit/Design.h"
#include "kit/Label.h"
#include "kit/PictureBox.h"
#include "kit/ProgressPainter.h"
#include "kit/Units.h"
#include "kit/WindowRegistry.h"
#include "logos/LogoScreensWindow.h"
#include "media/CommonDialog.h"
#include "media/MediaCommands.h"
#include "media/MultimediaControl.h"
#include "MonthView.h"
#include "platform/AppInfo.h"
#include "platform/ErrorGuard.h"
#include "platform/ProgramStarter.h"
#include "platform/Services.h"
#include "resources/Artwork.h"
#include "VolumeSlider.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace app {

using kit::px;
using kit::twipsRect;

const QString Form1::startPage = QStringLiteral("http://www.yahoo.com");
// onRead only writes this address into the URL box; the pane goes there only once Go is pressed.
const QString Form1::upgradeNotes = QStringLiteral("http://www.trelvane.net/trelvane/upgrade/upgrade13.txt");

namespace {

// One node of the menu tree. The name becomes the object name and the key in the action table, a
// "-" caption makes a separator, a null caption marks a gallery item, and children make a submenu.
struct MenuEntry {
    const char* name;
    const char* caption;
    const char* shortcut;
    QList<MenuEntry> children;
};

// The menu tree, top to bottom. "-" items are separators; the gallery items
// (no caption here) take their captions and shortcuts from the gallery set.
const QList<MenuEntry>& menuTree()
{
    // Built on the first call and kept for the rest of the run. The shortcut strings are parsed by
    // QKeySequence, and an empty string leaves the item without a shortcut.
    static const QList<MenuEntry> tree{
        {"File", "&File", "", {
            {"Covert", "&Covert", "", {{"Files", "Picture &Files", "Ctrl+F", {}}}},
            {"Line", "-", "", {}},
            {"Open", "&Open", "", {
                {"Sound", "Trelvane Au&dio Files", "Ctrl+D", {}},
                {"Sound2", "Trelvane &Video Files", "Ctrl+V", {}},
                {"Line2", "-", "", {}},
                {"Player", "&CD Audio Player", "Ctrl+C", {}},
            }},
            {"Line3", "-", "", {}},
            {"Exit", "E&xit", "Ctrl+X", {}},
        }},
        {"Change", "&View", "", {
            {"Picture", nullptr, nullptr, {}},
            {"Picture2", nullptr, nullptr, {}},
            {"Line4", "-", "", {}},
            {"Picture3", nullptr, nullptr, {}},
            {"Picture4", nullptr, nullptr, {}},
            {"Line5", "-", "", {}},
            {"Picture5", nullptr, nullptr, {}},
            {"Picture6", nullptr, nullptr, {}},
            {"Line6", "-", "", {}},
            {"Startshut", "&Start Up/Shut Down Screens...", "Ctrl+S", {}},
        }},
        {"Help", "&Help", "", {
            {"Functions", "Audio Player Functi&ons", "Ctrl+O", {}},
            {"Line7", "-", "", {}},
            {"Read", "R&ead Before Upgrading", "Ctrl+E", {}},
            {"Upgrade", "&Upgrade Player", "Ctrl+U", {}},
        }},
        {"About", "&About", "", {{"Sound3", "Trelvane Audio &Player", "Ctrl+P", {}}}},
    };
    return tree;
}

// Recurses into submenus and registers every entry under its name in actions, separators and
// submenus included. A repeated name would replace the earlier one in the hash.
void addEntries(QMenu* menu, const QList<MenuEntry>& entries, QHash<QString, QAction*>& actions)
{
    for (const MenuEntry& entry : entries) {
        const QString name = QString::fromLatin1(entry.name);
        QAction* action = nullptr;
        // The tests run in a fixed order: children first, so a node with children is always a
        // submenu; then a null caption with a gallery found by name; then the "-" separator.
        if (!entry.children.isEmpty()) {
            QMenu* submenu = menu->addMenu(QString::fromUtf8(entry.caption));
            submenu->setObjectName(name);
            addEntries(submenu, entry.children, actions);
            action = submenu->menuAction();
        } else if (const auto* gallery = gallery::GallerySet::byMenuItem(name); !entry.caption && gallery) {
            action = menu->addAction(gallery->menuCaption);
            action->setShortcut(gallery->menuShortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        } else if (qstrcmp(entry.caption, "-") == 0) {
            // The separator is given the text "-", the same marker the tree uses.
            action = menu->addSeparator();
            action->setText(QStringLiteral("-"));
        } else {
            action = menu->addAction(QString::fromUtf8(entry.caption));
            action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            // A window shortcut acts while any widget of this window has the focus, not from the
            // other windows the program opens.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setObjectName(name);
        actions.insert(name, action);
    }
}

// Menu shortcuts act anywhere in the window, before a text box's own
// editing keys: Ctrl+C in the URL box starts the CD player, not a copy.
class MenuShortcutsFirst final : public QObject {
public:
    // The table is held by reference, not copied, so it must outlive the filter; Form1 passes its
    // own m_actions once the menus are built.
    MenuShortcutsFirst(QObject* parent, const QHash<QString, QAction*>& actions)
        : QObject(parent), m_actions(actions)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShortcutOverride arrives before the key press itself. Ignoring it, and stopping it here,
        // keeps the line edit from claiming the key for its own editing, so Qt's shortcut map
        // fires the menu action instead.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            // Only an exact match with an action's shortcut counts: pressing Ctrl+C matches the CD
            // player item's "Ctrl+C". Keys that no menu item uses go on to the box as usual.
            for (const QAction* action : m_actions)
                if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QHash<QString, QAction*>& m_actions;
};

// Hands the command line to the platform's program starter and asks for a minimized window; how it
// is run is up to that starter.
void startLauncher(const QString& commandLine)
{
    platform::Services::instance().programStarter().start(commandLine, platform::WindowStyle::Minimized);
}

} // namespace

// The client area is given a fixed size converted from twips, and the title bar has only minimize
// and close buttons; everything else waits for load().
Form1::Form1(Options options)
    : kit::ClassicWindow(QStringLiteral("Form1"), {px(7575), px(6630)},
                         kit::TitleButton::Minimize | kit::TitleButton::Close),
      m_options(std::move(options))
{
    setWindowTitle(platform::appinfo::title());
}

void Form1::updateprogress(kit::PictureBox& box, double value) { kit::updateprogress(box, value); }

// The steps run in this order because each needs the one before it. buildMenus fills m_actions,
// which the URL box's filter reads and wireCommands looks up. buildControls makes m_browser, which
// the last step uses. navigate returns at once, and the pane keeps the address until its engine
// starts.
void Form1::load()
{
    setWindowIcon(resources::assetIcon(QStringLiteral("icoProgram")));
    setBackgroundPicture(resources::assetPixmap(QStringLiteral("artBackground")));
    buildMenus();
    buildControls();
    wireCommands();
    // The load handler: the pane starts on its start page.
    m_browser->navigate(m_options.startPage);
}

void Form1::buildMenus()
{
    // Each top menu is registered under its name as well, on the QMenu and on its menu action,
    // before its entries are added.
    for (const MenuEntry& top : menuTree()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(top.name));
        m_actions.insert(QString::fromLatin1(top.name), menu->menuAction());
        addEntries(menu, top.children, m_actions);
    }
}

namespace {

// The main window's plain controls, row for row as its layout table has
// them; the calendar, the slider, the web pane, the multimedia control and
// the status bar are made beside them.
kit::Design mainDesign()
{
    const QColor lime(0, 255, 0), black(0, 0, 0);
    // Every heading shares the lime foreground and bold Lucida Console 8.25. The numbers are left,
    // top, width and height in twips.
    auto heading = [&](const char* name, int left, int top, int width, int height, const QString& text) {
        return kit::label(name, left, top, width, height).caption(text).fore(lime).font("Lucida Console", 8.25, true);
    };
    return {
        kit::pictureBox("Picture8", 120, 0, 3495, 2775).picture("artFramedLogo").describedAs(QStringLiteral("Vyrelles logo")),
        heading("Label4", 360, 3000, 1455, 255, QStringLiteral("Sound Volume")),
        heading("Label2", 2280, 3000, 2295, 255, QStringLiteral("Picture Converter %")),
        kit::pictureBox("Picture7", 2400, 3240, 2055, 255).picture("artProgressStrip")
            .describedAs(QStringLiteral("Picture Converter")),
        heading("Label6", 2520, 3600, 1815, 255, QStringLiteral("Initializing %")),
        heading("Label3", 240, 3840, 1695, 255, QStringLiteral(" 0    50   100")),
        kit::pictureBox("Picture1", 2400, 3840, 2055, 255).picture("artProgressStrip")
            .describedAs(QStringLiteral("Initializing")),
        kit::textBox("Text1", 120, 4200, 3735, 285).caption(QStringLiteral("Type URL here!"))
            .fore(kit::rgb(255, 128, 0)).back(black).font("Lucida Console", 9, true).describedAs(QStringLiteral("URL")),
        kit::button("Command1", 3960, 4200, 495, 255).caption(QStringLiteral("&Go")),
        kit::label("Label1", 120, 5160, 4335, 435)
            .caption(QStringLiteral("         THIS BOX DISPLAYS THE PATH OF THE FILE"))
            .fore(kit::rgb(255, 0, 255)).back(black).font("Arial", 8.25, true).border(kit::BorderStyle::Single),
        kit::label("lblTime", 4680, 5640, 2895, 375).caption(QStringLiteral("Please Wait...")).fore(lime)
            .font("Tahoma", 18, true),
        kit::label("Label5", 120, 5760, 3615, 255).caption(QStringLiteral("Copyright (C) 2001 Trelvane Software"))
            .fore(black).font("Tahoma", 8.25, true),
        kit::line("Line1", -240, 6240, 7560, 6240).drawMode(kit::DrawMode::White),
    };
}

} // namespace

void Form1::buildControls()
{
    QWidget* area = client();
    // Every design control is made inside the client area, and its picture is loaded through
    // assetPixmap. Controls are fetched afterwards by name and type, so each name must match the
    // design.
    const kit::Controls controls = kit::build(area, mainDesign(), resources::assetPixmap);
    auto* logo = controls.get<kit::PictureBox>(QStringLiteral("Picture8"));
    m_exportBar = controls.get<kit::PictureBox>(QStringLiteral("Picture7"));
    m_audioBar = controls.get<kit::PictureBox>(QStringLiteral("Picture1"));
    // Both strips are turned into progress bars: the export bar goes to exportPictures, the audio
    // bar into the media panel.
    m_exportBar->setProgressBar(true);
    m_audioBar->setProgressBar(true);
    m_urlBox = controls.get<QLineEdit>(QStringLiteral("Text1"));
    m_pathLabel = controls.get<kit::Label>(QStringLiteral("Label1"));
    m_time = controls.get<kit::Label>(QStringLiteral("lblTime"));
    keepMenuShortcutsAheadOfEditing(m_urlBox);
    controls.onClick(QStringLiteral("Command1"), [this] { onGo(); });

    // Twips again: the pane sits right of the logo, with the same top and height (0 and 2775).
    m_browser = new BrowserPane(area, QStringLiteral("WebBrowser1"), twipsRect(3720, 0, 3735, 2775));
    auto* slider = new VolumeSlider(area, QStringLiteral("Slider1"), twipsRect(240, 3240, 1695, 495));
    slider->setAccessibleName(QStringLiteral("Sound Volume"));
    connect(slider, &VolumeSlider::clicked, this,
            platform::guarded([] { startLauncher(QStringLiteral("C:\\Windows\\Sndvol32.exe")); }));

    auto* calendar = new MonthView(area, QStringLiteral("MonthView1"), twipsRect(4680, 3120, 2700, 2370));

    m_mediaControl = new media::MultimediaControl(area, QStringLiteral("MMControl1"), twipsRect(120, 4560, 4365, 450));
    m_openDialog = new media::CommonDialog(this, QStringLiteral("CommonDialog1"));

    auto* status = new QStatusBar(area);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setGeometry(twipsRect(0, 6255, 7575, 375));
    status->setSizeGripEnabled(false);
    status->setFocusPolicy(Qt::NoFocus);
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedWidth(px(1440));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->addWidget(panel);

    // The clock label shows "Please Wait..." until the first tick, one second after the timer
    // starts.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, platform::guarded([this] { onClockTick(); }));
    m_timer->start();

    // Tab order: the calendar first; labels, the line and the status bar take
    // no focus. The engine's focus widget, which comes with the first page,
    // takes the pane's place then.
    m_tabOrder = {calendar, slider, logo, m_audioBar, m_exportBar, m_browser,
                  m_urlBox,  controls[QStringLiteral("Command1")], m_mediaControl};
    // Applied now with the pane itself as the web stop, and again on focusTargetAdded, once the
    // engine's own widget can take that place.
    applyTabOrder();
    connect(m_browser, &BrowserPane::focusTargetAdded, this, &Form1::applyTabOrder);
}

// Returns true when it has moved the focus itself. When the focused widget lies inside none of the
// listed controls, the base class decides.
bool Form1::focusNextPrevChild(bool next)
{
    // Tab follows the design's order among the controls that can take the
    // focus now, whatever widgets the engine and the calendar add inside.
    auto stopOf = [this](QWidget* control) { return control == m_browser ? m_browser->focusTarget() : control; };
    // Climbs from the widget through its parents, so a widget nested inside the calendar or the
    // engine's view maps to that control's index; -1 when none matches.
    auto controlAt = [&](QWidget* widget) -> int {
        for (; widget; widget = widget->parentWidget())
            for (int i = 0; i < m_tabOrder.size(); ++i)
                if (widget == m_tabOrder[i] || widget == stopOf(m_tabOrder[i]))
                    return i;
        return -1;
    };
    const int current = controlAt(focusWidget());
    if (current < 0)
        return kit::ClassicWindow::focusNextPrevChild(next);
    const int count = static_cast<int>(m_tabOrder.size());
    for (int step = 1; step < count; ++step) {
        // The double modulo wraps both ways: with nine controls, one step back from index 0 gives
        // ((0 - 1) % 9 + 9) % 9 = 8, the media control. At most count - 1 others are tried, and
        // disabled, hidden or non-tab ones are skipped. If none fits, false is returned and the
        // focus stays where it is.
        QWidget* candidate = stopOf(m_tabOrder[((current + (next ? step : -step)) % count + count) % count]);
        if (candidate->isEnabled() && candidate->isVisibleTo(this) && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void Form1::applyTabOrder()
{
    // The web pane stands in the chain as its tab stop, the engine's widget
    // once there is one.
    auto stop = [this](QWidget* control) { return control == m_browser ? m_browser->focusTarget() : control; };
    // Links each neighbouring pair in turn. The stop is looked up again on every call, so a later
    // call puts the engine's widget in the pane's place.
    for (int i = 0; i + 1 < m_tabOrder.size(); ++i)
        setTabOrder(stop(m_tabOrder[i]), stop(m_tabOrder[i + 1]));
}

void Form1::wireCommands()
{
    // Every action is found by its name in menuTree, so the two lists must agree.
    connect(action(QStringLiteral("Player")), &QAction::triggered, this,
            platform::guarded([] { startLauncher(QStringLiteral("C:\\Windows\\Cdplayer.exe")); }));
    connect(action(QStringLiteral("Upgrade")), &QAction::triggered, this,
            platform::guarded([] { startLauncher(QStringLiteral("Update.exe")); }));
    connect(action(QStringLiteral("Read")), &QAction::triggered, this, platform::guarded([this] { onRead(); }));
    connect(action(QStringLiteral("Exit")), &QAction::triggered, this, [] { kit::endProgram(); });

    for (const gallery::GalleryEntry& entry : gallery::GallerySet::entries()) {
        // Each entry is captured by value, so the handler keeps its own copy after the loop ends.
        // The factory is handed to the registry under the entry's window name.
        connect(action(entry.menuItem), &QAction::triggered, this, platform::guarded([entry] {
                    kit::WindowRegistry::instance().open(entry.window,
                                                         [entry] { return new gallery::GalleryWindow(entry); });
                }));
    }
    connect(action(QStringLiteral("Startshut")), &QAction::triggered, this, platform::guarded([] {
                kit::WindowRegistry::instance().open(QStringLiteral("frmStartup"),
                                                     [] { return new logos::LogoScreensWindow(); });
            }));
    connect(action(QStringLiteral("Functions")), &QAction::triggered, this, platform::guarded([] {
                kit::WindowRegistry::instance().open(QStringLiteral("frmHelp"), [] { return new info::HelpWindow(); });
            }));
    connect(action(QStringLiteral("Sound3")), &QAction::triggered, this, platform::guarded([] {
                kit::WindowRegistry::instance().open(QStringLiteral("frmAbout"), [] { return new info::AboutWindow(); });
            }));
    connect(action(QStringLiteral("Sound")), &QAction::triggered, this,
            platform::guarded([this] { media::Sound(mediaPanel()); }));
    connect(action(QStringLiteral("Sound2")), &QAction::triggered, this,
            platform::guarded([this] { media::Sound2(mediaPanel()); }));
    connect(action(QStringLiteral("Files")), &QAction::triggered, this, platform::guarded([this] {
                gallery::exportPictures(*m_exportBar);
            }));
}

void Form1::openMediaFile(const QString& path) { media::openFile(mediaPanel(), path); }

media::MediaPanel Form1::mediaPanel() const
{
    // Made anew at each call from the four widgets buildControls created, so it needs load() to
    // have run first.
    return {*m_audioBar, *m_pathLabel, *m_openDialog, *m_mediaControl};
}

void Form1::keepMenuShortcutsAheadOfEditing(QLineEdit* box)
{
    // The filter is parented to the box and is deleted along with it.
    box->installEventFilter(new MenuShortcutsFirst(box, m_actions));
}

// Only the time part of the options' clock is shown, refreshed once a second.
void Form1::onClockTick() { m_time->setText(clockText(m_options.now().time())); }

// Sends exactly what the box holds, even its initial "Type URL here!" if it was left unchanged.
void Form1::onGo() { m_browser->navigate(m_urlBox->text()); }

void Form1::onRead() { m_urlBox->setText(upgradeNotes); }

} // namespace app
