/*
 * Checks the main form as the loader builds it: its frame and title, the keys that reach each menu
 * item, each control's place, font and colours, the focus order, the calendar's dates and
 * legibility, what screen readers hear, the clock's text and how closing behaves. Most tests build
 * a fresh form with loadedMainWindow, often without showing it, and find controls by object name
 * under form->client(), so the names in the data rows must match the names the loader gives. Each
 * _data slot adds its columns and rows, and its test slot reads them back with QFETCH in the same
 * order. Gallery windows are reached through windowNamed, and the macro at the end supplies
 * main().
 */
#include "app/Clock.h"
#include "app/Form1.h"
#include "gallery/GalleryWindow.h"
#include "kit/LineControl.h"
#include "kit/PictureBox.h"
#include "support/ShellTestMain.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QStyleOptionToolButton>
#include <QTableView>
#include <QToolButton>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTimer>

// A font as a layout row expects it; an empty face means the row leaves the font unchecked, and
// then points and bold are ignored.
struct FontSpec {
    QString face;
    double points = 0;
    bool bold = false;
};
// Registered so that FontSpec can serve as a QTest data column, which QFETCH requires.
Q_DECLARE_METATYPE(FontSpec)

class TestMainWindow final : public QObject {
    Q_OBJECT
private slots:
    void window();
    void menuItemsAnswerTheirKeys_data();
    void menuItemsAnswerTheirKeys();
    void layout_data();
    void layout();
    void tabOrderStartsAtTheCalendar();
    void classicFacesResolve();
    void calendarShowsMay2001();
    void calendarIsWholeAndLegible();
    void screenReadersHearEveryControl_data();
    void screenReadersHearEveryControl();
    void barsReportTheirValue();
    void boldLabelsAreDrawnBold();
    void clockText_data();
    void clockText();
    void clockSaysPleaseWaitUntilTheFirstTick();
    void closingTheMainWindowLeavesOtherWindowsRunning();
};

// The form is shown and exposed first, so that its flags and client size are those of the real
// window. Equal minimum and maximum sizes mean the user cannot resize it, which goes with the
// missing maximise button.
void TestMainWindow::window()
{
    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->windowTitle(), "Trelvane Audio Player");
    // 505 by 442 is the client area; the StatusBar1 row of layout_data spans the same width and
    // ends at its bottom, 417 + 25 = 442.
    QCOMPARE(form->client()->size(), QSize(505, 442));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!form->windowIcon().isNull());
}

void TestMainWindow::menuItemsAnswerTheirKeys_data()
{
    // What a user types, and the menu item it must reach: each item by its
    // shortcut, and by the access keys of its menus and its own caption.
    QTest::addColumn<QString>("keys"); // a shortcut, or Alt+key then the keys pressed in the menus
    QTest::addColumn<QString>("item");
    // Each tuple holds the item, its shortcut and its access-key path, and every item yields two
    // rows, so these 16 items give 32 rows.
    const QList<std::tuple<const char*, const char*, const char*>> items{
        {"Files", "Ctrl+F", "Alt+F C F"},       {"Sound", "Ctrl+D", "Alt+F O D"},
        {"Sound2", "Ctrl+V", "Alt+F O V"},      {"Player", "Ctrl+C", "Alt+F O C"},
        {"Exit", "Ctrl+X", "Alt+F X"},          {"Picture", "Ctrl+A", "Alt+V E"},
        {"Picture2", "Ctrl+G", "Alt+V T"},      {"Picture3", "Ctrl+M", "Alt+V I"},
        {"Picture4", "Ctrl+L", "Alt+V D"},      {"Picture5", "Ctrl+T", "Alt+V O"},
        {"Picture6", "Ctrl+R", "Alt+V R"},      {"Startshut", "Ctrl+S", "Alt+V S"},
        {"Functions", "Ctrl+O", "Alt+H O"},     {"Read", "Ctrl+E", "Alt+H E"},
        {"Upgrade", "Ctrl+U", "Alt+H U"},       {"Sound3", "Ctrl+P", "Alt+A P"},
    };
    for (const auto& [item, shortcut, accessKeys] : items) {
        // Row names such as "Files by Ctrl+F" and "Files by Alt+F C F" keep an item's two rows
        // apart.
        QTest::addRow("%s by %s", item, shortcut) << shortcut << item;
        QTest::addRow("%s by %s", item, accessKeys) << accessKeys << item;
    }
}

void TestMainWindow::menuItemsAnswerTheirKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, item);
    auto form = loadedMainWindow();
    // The items only say that they were reached: nothing opens or ends.
    QStringList reached;
    // Every QAction under the form; submenu actions and separators are skipped below, since
    // triggering them reaches no item.
    const QList<QAction*> actions = form->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->menu() || action->isSeparator())
            continue;
        // The item's existing handlers are cut off, so reaching it opens nothing and ends nothing;
        // the new handler only records its objectName.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [&reached, action] { reached << action->objectName(); });
    }
    form->show();
    // Keys go to the active window, so the test waits for activation and not just for exposure.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // "Alt+F C F" splits into "Alt+F", "C" and "F": the first goes to the form as a key sequence,
    // and each later one goes as a single letter to whatever popup menu is open at that moment.
    const QStringList typed = keys.split(' ');
    const QKeySequence first(typed.first());
    QTest::keySequence(form.get(), first);
    for (const QString& key : typed.mid(1)) {
        // QTRY gives the menu opened by the previous key time to appear; the message names the key
        // that found no menu open.
        QTRY_VERIFY2(QApplication::activePopupWidget(), qPrintable("a menu is open before " + key));
        // Only the first character of each later token is sent, in lower case, because access keys
        // inside an open menu are plain letters without modifiers.
        QTest::keyClick(QApplication::activePopupWidget(), key.at(0).toLower().toLatin1());
    }
    // The row's item must be reached exactly once and nothing else triggered; QTRY allows the
    // trigger to arrive through the event loop.
    QTRY_COMPARE(reached, QStringList{item});
    QVERIFY2(!QApplication::activePopupWidget(), "the menus close once an item is chosen");
}

// Geometry is in the client area's coordinates. The colour columns hold invalid colours unless a
// row sets them, so only the colours a row names are compared.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<FontSpec>("font"); // empty face: the control keeps the window's font
    QTest::addColumn<QColor>("fore");   // invalid: not checked
    QTest::addColumn<QColor>("back");   // invalid: transparent or not checked

    // The bold 8.25-point face shared by the green captions.
    const FontSpec lucida{"Lucida Console", 8.25, true};
    const FontSpec none{};
    // `no` is a default-constructed, and so invalid, QColor, which means "skip" in the fore and
    // back columns.
    const QColor lime(0, 255, 0), no;
    QTest::newRow("Picture8") << "Picture8" << QRect(8, 0, 233, 185) << none << no << no;
    QTest::newRow("WebBrowser1") << "WebBrowser1" << QRect(248, 0, 249, 185) << none << no << no;
    QTest::newRow("Label4") << "Label4" << QRect(24, 200, 97, 17) << lucida << lime << no;
    QTest::newRow("Label2") << "Label2" << QRect(152, 200, 153, 17) << lucida << lime << no;
    QTest::newRow("Slider1") << "Slider1" << QRect(16, 216, 113, 33) << none << no << no;
    QTest::newRow("Picture7") << "Picture7" << QRect(160, 216, 137, 17) << none << no << no;
    QTest::newRow("Label6") << "Label6" << QRect(168, 240, 121, 17) << lucida << lime << no;
    QTest::newRow("Label3") << "Label3" << QRect(16, 256, 113, 17) << lucida << lime << no;
    QTest::newRow("Picture1") << "Picture1" << QRect(160, 256, 137, 17) << none << no << no;
    QTest::newRow("MonthView1") << "MonthView1" << QRect(312, 208, 180, 158)
                                << FontSpec{"MS Sans Serif", 8.25, false} << no << no;
    // Text1 is the line edit, so its colours are checked against the Text and Base roles rather
    // than WindowText and Window.
    QTest::newRow("Text1") << "Text1" << QRect(8, 280, 249, 19) << FontSpec{"Lucida Console", 9, true}
                           << QColor(255, 128, 0) << QColor(0, 0, 0);
    QTest::newRow("Command1") << "Command1" << QRect(264, 280, 33, 17)
                              << FontSpec{"MS Sans Serif", 8.25, false} << no << no;
    QTest::newRow("MMControl1") << "MMControl1" << QRect(8, 304, 291, 30) << none << no << no;
    QTest::newRow("Label1") << "Label1" << QRect(8, 344, 289, 29) << FontSpec{"Arial", 8.25, true}
                            << QColor(255, 0, 255) << QColor(0, 0, 0);
    // The free Tahoma's bold is drawn with regular stems at 18 pt; DejaVu Sans stands in.
    QTest::newRow("lblTime") << "lblTime" << QRect(312, 376, 193, 25) << FontSpec{"DejaVu Sans", 18, true} << lime
                             << no;
    QTest::newRow("Label5") << "Label5" << QRect(8, 384, 241, 17) << FontSpec{"Tahoma", 8.25, true}
                            << QColor(0, 0, 0) << no;
    // The status bar spans the whole 505-pixel client width along the bottom: 417 + 25 = 442, the
    // client height that window() checks.
    QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 417, 505, 25) << none << no << no;
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(FontSpec, font);
    QFETCH(QColor, fore);
    QFETCH(QColor, back);

    auto form = loadedMainWindow();
    auto* control = form->client()->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // Every control must be a direct child of the client area, so that its geometry is in client
    // coordinates.
    QCOMPARE(control->parentWidget(), form->client());
    QCOMPARE(control->geometry(), geometry);
    // The font is compared only when the row names a face.
    if (!font.face.isEmpty()) {
        QCOMPARE(control->font().family(), font.face);
        QCOMPARE(control->font().pointSizeF(), font.points);
        QCOMPARE(control->font().bold(), font.bold);
    }
    // A line edit draws its text in Text over Base, and other widgets draw in WindowText over
    // Window, so the roles checked depend on the control's type.
    const bool editable = qobject_cast<QLineEdit*>(control) != nullptr;
    if (fore.isValid())
        QCOMPARE(control->palette().color(editable ? QPalette::Text : QPalette::WindowText), fore);
    if (back.isValid()) {
        QCOMPARE(control->palette().color(editable ? QPalette::Base : QPalette::Window), back);
        // A coloured background shows on a control other than a line edit only if that control
        // fills its background; a line edit paints its Base anyway.
        QVERIFY(editable || control->autoFillBackground());
    } else if (qobject_cast<QLabel*>(control)) {
        QVERIFY2(!control->autoFillBackground(), "a transparent label shows the background through");
    }
}

void TestMainWindow::tabOrderStartsAtTheCalendar()
{
    auto form = loadedMainWindow();
    // Walk the focus chain once round, naming the control each stop belongs to
    // (the web pane's focus lies on the engine's view inside it).
    QStringList order;
    // The walk starts and ends at the calendar, so the order compared below begins with
    // MonthView1.
    QWidget* start = form->client()->findChild<QWidget*>("MonthView1");
    QWidget* w = start;
    do {
        QWidget* control = w;
        // Climbs from the focus stop to its ancestor whose parent is the client area; a stop
        // outside the client area ends as null and is skipped.
        while (control && control->parentWidget() != form->client())
            control = control->parentWidget();
        // A stop counts only if it takes Tab focus, and consecutive stops inside one control, such
        // as the calendar's inner buttons, add that control's name once.
        if (control && (w->focusPolicy() & Qt::TabFocus) && (order.isEmpty() || order.last() != control->objectName()))
            order << control->objectName();
        w = w->nextInFocusChain();
    } while (w != start && order.size() < 20);
    // removeDuplicates keeps each name at its first place, so a control met again later keeps its
    // earlier position; only the first nine names are compared.
    order.removeDuplicates();
    order = order.mid(0, 9);
    QCOMPARE(order, (QStringList{"MonthView1", "Slider1", "Picture8", "Picture1", "Picture7", "WebBrowser1",
                                 "Text1", "Command1", "MMControl1"}));
    // Captions, the time, the status bar and the line must refuse focus, so Tab never stops on
    // them.
    for (const char* passive : {"Label2", "Label4", "Label3", "lblTime", "Label1", "Label5", "StatusBar1", "Line1"})
        QCOMPARE(form->client()->findChild<QWidget*>(passive)->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::classicFacesResolve()
{
    // Each requested face must resolve, through QFontInfo, to the family the system really draws
    // with: the first two faces under their own names, the last two under other families.
    const QList<QPair<QString, QString>> faces{{"MS Sans Serif", "MS Sans Serif"},
                                               {"Tahoma", "Tahoma"},
                                               {"Arial", "Liberation Sans"},
                                               {"Lucida Console", "DejaVu Sans Mono"}};
    for (const auto& [asked, found] : faces)
        QCOMPARE(QFontInfo(QFont(asked)).family(), found);
}

void TestMainWindow::calendarIsWholeAndLegible()
{
    auto form = loadedMainWindow();
    // The calendar must be shown, so that its inner views have real geometry before the day grid
    // and the month button are measured.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* calendar = form->client()->findChild<QCalendarWidget*>("MonthView1");
    QCOMPARE(calendar->size(), QSize(180, 158));
    // The first weekday follows the locale and is not fixed.
    QCOMPARE(calendar->firstDayOfWeek(), QLocale().firstDayOfWeek());
    if (QLocale().name() == "en_US") // a ctest entry of its own runs this under en_US
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
    // qt_calendar_calendarview is the object name of the QTableView that QCalendarWidget builds
    // inside itself; the test relies on that name.
    auto* view = calendar->findChild<QTableView*>("qt_calendar_calendarview");
    // The viewport's rectangle, mapped into calendar coordinates.
    const QRect inside = QRect(view->viewport()->mapTo(calendar, QPoint(0, 0)), view->viewport()->size());
    QVERIFY2(calendar->rect().contains(inside), "the day table lies inside the calendar");
    const QAbstractItemModel* days = view->model();
    QCOMPARE(days->rowCount(), 7); // the headings and six weeks
    for (int row = 0; row < days->rowCount(); ++row)
        for (int column = 0; column < days->columnCount(); ++column) {
            const QModelIndex cell = days->index(row, column);
            const QRect shown = view->visualRect(cell);
            // Each cell must lie wholly within the viewport; the message gives its row, column,
            // position and size.
            QVERIFY2(view->viewport()->rect().contains(shown),
                     qPrintable(QString("row %1, column %2 at %3,%4 %5x%6 is cut").arg(row).arg(column).arg(shown.x())
                                    .arg(shown.y()).arg(shown.width()).arg(shown.height())));
            const QString text = cell.data().toString();
            QFont font = view->font();
            // Row 0 holds the weekday headings, which take their bold from the model's FontRole;
            // the other rows use the view's font unchanged.
            if (row == 0)
                font.setBold(cell.data(Qt::FontRole).value<QFont>().bold());
            // The cell's text margins count: the item view elides within them.
            const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            // For example, with a focus-frame margin of 2 the allowance is 2 * (2 + 1) = 6, so a
            // day number 20 pixels wide fits only a cell 26 or more pixels wide.
            QVERIFY2(QFontMetrics(font).horizontalAdvance(text) + margin <= shown.width(),
                     qPrintable(QString("\"%1\" does not fit its %2 pixels").arg(text).arg(shown.width())));
        }
    // The month's name opens its menu, and stands clear of the drop-down
    // arrow that the plain style draws in the corner of such a button.
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    // With InstantPopup a single click anywhere on the button opens the month menu.
    QCOMPARE(month->popupMode(), QToolButton::InstantPopup);
    QVERIFY(month->menu());
    // The button is grabbed in its own style, and then with setStyle(nullptr), which makes it fall
    // back to the application's style; the pixels that differ between the two grabs build up the
    // rectangle `arrow`.
    const QImage shown = month->grab().toImage();
    month->setStyle(nullptr);
    const QImage plain = month->grab().toImage();
    // The two grabs must have the same size for the comparison pixel by pixel.
    QCOMPARE(plain.size(), shown.size());
    QRect arrow;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != plain.pixel(x, y))
                arrow |= QRect(x, y, 1, 1);
    // The difference must exist and lie wholly in the lower right quarter: its left edge past half
    // the width and its top past half the height.
    QVERIFY2(!arrow.isEmpty() && arrow.left() > shown.width() / 2 && arrow.top() > shown.height() / 2,
             "the plain style's arrow in the corner is all that differs");
}

namespace {

// Builds a top-level window from a name: "Form1" gives the loaded main form, and any other name is
// looked up as a gallery set.
std::unique_ptr<QWidget> windowNamed(const QString& name)
{
    if (name == "Form1")
        return loadedMainWindow();
    auto gallery = std::make_unique<gallery::GalleryWindow>(*gallery::GallerySet::byWindow(name));
    // Delete-on-close is turned off, so the unique_ptr stays the sole owner and a close does not
    // delete the window while the test holds it.
    gallery->setAttribute(Qt::WA_DeleteOnClose, false);
    return gallery;
}

} // namespace

// Each row is a window, a control in it, the accessible name expected and its role; a role of -1
// leaves the role to the control's widget type, unchecked.
void TestMainWindow::screenReadersHearEveryControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // empty: the window itself
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role"); // -1: any

    // Row names join the window and the control, for example "Form1 Slider1"; the window's own row
    // has an empty control part.
    auto row = [](const char* window, const char* control, const char* name, int role) {
        QTest::newRow(qPrintable(QString("%1 %2").arg(window, control))) << QString(window) << QString(control)
                                                                         << QString(name) << role;
    };
    row("Form1", "", "Trelvane Audio Player", QAccessible::Window);
    row("Form1", "MonthView1", "Calendar", -1);
    row("Form1", "qt_calendar_prevmonth", "Previous Month", QAccessible::PushButton);
    row("Form1", "qt_calendar_nextmonth", "Next Month", QAccessible::PushButton);
    row("Form1", "Slider1", "Sound Volume", QAccessible::Slider);
    row("Form1", "Picture8", "Vyrelles logo", QAccessible::Graphic);
    row("Form1", "Picture1", "Initializing", QAccessible::ProgressBar);
    row("Form1", "Picture7", "Picture Converter", QAccessible::ProgressBar);
    row("Form1", "WebBrowser1", "Web page", -1);
    row("Form1", "Text1", "URL", QAccessible::EditableText);
    row("Form1", "Command1", "Go", QAccessible::PushButton);
    row("Form1", "MMControl1", "Multimedia Control", -1);
    // The nine transport buttons inside MMControl1, each with the name it must be announced by.
    const char* buttons[][2] = {{"PrevButton", "Previous"}, {"NextButton", "Next"}, {"PlayButton", "Play"},
                                {"PauseButton", "Pause"},   {"BackButton", "Back"}, {"StepButton", "Step"},
                                {"StopButton", "Stop"},     {"RecordButton", "Record"}, {"EjectButton", "Eject"}};
    for (const auto& [button, name] : buttons)
        row("Form1", button, name, QAccessible::PushButton);
    // The gallery rows exercise the path of windowNamed that does not go through Form1.
    row("frmAnzel", "", "Anzel Corrow's Gallery", QAccessible::Window);
    row("frmAnzel", "Frame1", "Select Picture", QAccessible::Grouping);
    row("frmAnzel", "Picture1", "Picture Viewer", QAccessible::Graphic);
    row("frmAnzel", "Command1", "Picture 1", QAccessible::PushButton);
    row("frmAnzel", "Command16", "Picture 16", QAccessible::PushButton);
    row("frmAnzel", "Print", "Print", QAccessible::PushButton);
}

// Besides the row's own control, every run checks again that each visible, Tab-focusable widget in
// the window other than Qt's internal qt_ widgets has a non-empty accessible name, so every row
// fails while any control is unnamed.
void TestMainWindow::screenReadersHearEveryControl()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);

    const std::unique_ptr<QWidget> top = windowNamed(window);
    // An empty control column means the window itself.
    QWidget* widget = control.isEmpty() ? top.get() : top->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), name);
    if (role >= 0)
        QCOMPARE(int(spoken->role()), role);

    // Whatever takes the focus in the window has a name to be announced by.
    for (QWidget* focusable : top->findChildren<QWidget*>())
        if ((focusable->focusPolicy() & Qt::TabFocus) && focusable->isVisibleTo(top.get()) &&
            !focusable->objectName().startsWith("qt_"))
            QVERIFY2(!QAccessible::queryAccessibleInterface(focusable)->text(QAccessible::Name).isEmpty(),
                     qPrintable(focusable->objectName() + " " + focusable->metaObject()->className()));
}

void TestMainWindow::barsReportTheirValue()
{
    auto form = loadedMainWindow();
    // The progress bars are picture boxes, and their accessible interface must expose a value.
    auto* bar = form->findChild<kit::PictureBox*>("Picture7");
    form->updateprogress(*bar, 40);
    // The value interface is read again after Cls, so it must report the bar's current value each
    // time and not a copy taken here.
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(bar)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), 40.0);
    // 40 after updateprogress with 40, out of a maximum of 100; after Cls, 0.
    QCOMPARE(value->maximumValue().toInt(), 100);
    bar->Cls();
    QCOMPARE(value->currentValue().toDouble(), 0.0);
}

void TestMainWindow::calendarShowsMay2001()
{
    auto form = loadedMainWindow();
    auto* calendar = form->client()->findChild<QCalendarWidget*>("MonthView1");
    // The calendar as loaded: its selected date and the month shown, a date range from 1753 to
    // 9999, and its highlight colour.
    QCOMPARE(calendar->selectedDate(), QDate(2001, 5, 18));
    QCOMPARE(calendar->monthShown(), 5);
    QCOMPARE(calendar->yearShown(), 2001);
    QCOMPARE(calendar->minimumDate(), QDate(1753, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(9999, 12, 31));
    QCOMPARE(calendar->palette().color(QPalette::Highlight), QColor(128, 128, 255));

    auto* slider = form->client()->findChild<QSlider*>("Slider1");
    // The slider's 0 to 10 range, with a tick at each step below it and a page step of 5.
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 10);
    QCOMPARE(slider->tickInterval(), 1);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(slider->pageStep(), 5);
    // The spaces in the scale under the slider are compared exactly, since they are what place the
    // numbers.
    QCOMPARE(form->client()->findChild<QLabel*>("Label3")->text(), " 0    50   100");
    QCOMPARE(form->client()->findChild<QLabel*>("Label1")->text(),
             "         THIS BOX DISPLAYS THE PATH OF THE FILE");
    auto* rule = form->client()->findChild<kit::LineControl*>("Line1");
    // The line runs from x -16 to 504 at y 416, past the client's left edge and one pixel above
    // the status bar's top at 417.
    QCOMPARE(rule->line(), QLine(-16, 416, 504, 416));
    QCOMPARE(rule->drawMode(), kit::DrawMode::White);
    auto* panel = form->client()->findChild<QLabel*>("Panel1");
    // Panel1 is a label 96 pixels wide with no text.
    QCOMPARE(panel->width(), 96);
    QVERIFY(panel->text().isEmpty());
}

void TestMainWindow::clockText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    // Twelve-hour times: hour 0 shows as 12 AM and hour 12 as 12 PM, the hour has no leading zero,
    // and minutes and seconds always have two digits.
    QTest::newRow("afternoon") << QTime(13, 5, 9) << "1:05:09 PM";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "12:00:00 AM";
    QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00 PM";
    QTest::newRow("one in the morning") << QTime(1, 0, 0) << "1:00:00 AM";
    QTest::newRow("before noon") << QTime(11, 59, 59) << "11:59:59 AM";
    QTest::newRow("before midnight") << QTime(23, 59, 59) << "11:59:59 PM";
    QTest::newRow("ten o'clock") << QTime(10, 30, 0) << "10:30:00 AM";
}

void TestMainWindow::clockText()
{
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    // The locale is passed explicitly, so the text does not depend on the machine's locale.
    QCOMPARE(app::clockText(time, QLocale(QLocale::English, QLocale::UnitedStates)), shown);
}

void TestMainWindow::clockSaysPleaseWaitUntilTheFirstTick()
{
    app::Form1::Options fixedTime;
    // Options.now replaces the clock the form reads, so the first tick's text is known in advance:
    // 13:05:09 gives "1:05:09 PM".
    fixedTime.now = [] { return QDateTime(QDate(2001, 5, 18), QTime(13, 5, 9)); };
    auto form = loadedMainWindow(fixedTime);
    auto* time = form->client()->findChild<QLabel*>("lblTime");
    auto* timer = form->findChild<QTimer*>("Timer1");
    // Until the timer first fires, the label keeps its placeholder text.
    QCOMPARE(time->text(), "Please Wait...");
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    // The first tick comes after the 1000 ms interval; the 3000 ms limit allows for a slow
    // machine.
    QTRY_COMPARE_WITH_TIMEOUT(time->text(), "1:05:09 PM", 3000);
}

void TestMainWindow::closingTheMainWindowLeavesOtherWindowsRunning()
{
    // The program's own event loop: it ends when the last window closes.
    auto form = loadedMainWindow();
    // The test runs the application's real event loop: closing the main form must not end it while
    // the second window is open, and only the last close ends it.
    form->show();
    // A second top-level window named frmAnzel, with only a close button in its title bar.
    auto* gallery = new kit::ClassicWindow("frmAnzel", {634, 455}, kit::TitleButton::Close);
    gallery->show();
    QVERIFY(QTest::qWaitForWindowExposed(gallery));
    // QGuiApplication emits lastWindowClosed when its last visible window closes, and that close
    // is what ends exec() here.
    QSignalSpy programEnds(qApp, &QGuiApplication::lastWindowClosed);

    bool galleryOutlivedTheMainWindow = false;
    // At 0 ms, once the loop is running, the main form closes.
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    // At 300 ms the second window must still be visible and lastWindowClosed not yet sent; only
    // then does that window close, which lets exec() return.
    QTimer::singleShot(300, gallery, [&] {
        galleryOutlivedTheMainWindow = gallery->isVisible() && programEnds.isEmpty();
        gallery->close();
    });
    // If the loop never ends, it exits with 99 after 10 seconds, so the comparison with 0 fails
    // instead of hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(galleryOutlivedTheMainWindow);
    // Exactly one lastWindowClosed, caused by the second window's close.
    QCOMPARE(programEnds.count(), 1);
}

namespace {

// The pixels of a label drawn in its text colour, or near it where text is
// smoothed.
int inkOf(QLabel* label)
{
    // A transparent label's picture is clear where it draws nothing.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The colour the label draws its text in, which the ink below is measured against.
    const QColor text = label->palette().color(QPalette::WindowText);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // A pixel counts as ink when it is opaque (alpha over 128) and its summed RGB distance
            // from the text colour is under 96, so smoothed edges near the text colour count and
            // the clear background does not.
            ink += pixel.alpha() > 128 && std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                                                  std::abs(pixel.blue() - text.blue()) < 96;
        }
    return ink;
}

// The lines of text a label shows: runs of pixel rows with ink.
int linesOf(QLabel* label)
{
    // Unlike inkOf, a row has ink only where some pixel equals the text colour exactly, so
    // smoothing alone never starts a line.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb text = label->palette().color(QPalette::WindowText).rgb();
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) == text;
        // A line is counted at each rising edge, a row with ink after a row without; for example,
        // rows with ink, ink, none, ink give 2.
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

} // namespace

void TestMainWindow::boldLabelsAreDrawnBold()
{
    // Every label of every window whose row says bold, drawn as it is and
    // again in the regular weight: the bold one has clearly more ink. Runs
    // at 1x, and as ctest entries of their own at 1.5x and 2x.
    auto form = loadedMainWindow();
    form->show();
    // These items are triggered so that the windows they show join the visible top-level widgets
    // walked below.
    for (const char* item : {"Sound3", "Functions", "Startshut", "Picture", "Picture6"})
        form->action(item)->trigger();
    QStringList bold, faint;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Only visible, bold labels that have text are measured.
            if (!label->font().bold() || label->text().trimmed().isEmpty() || !label->isVisible())
                continue;
            const QString name = window->objectName() + "." + label->objectName();
            bold << name;
            const QFont asDesigned = label->font();
            const int boldInk = inkOf(label);
            QFont regular = asDesigned;
            regular.setBold(false);
            // Percentage spacing of 100 removes any letter spacing, so the comparison measures the
            // weight alone.
            regular.setLetterSpacing(QFont::PercentageSpacing, 100);
            label->setFont(regular);
            const int regularInk = inkOf(label);
            // The designed font goes back at once, so later measurements and the lines counted
            // below see the label as designed.
            label->setFont(asDesigned);
            // Bold must draw at least 15% more ink than regular; for example, a label with 1000
            // regular pixels needs 1150 bold ones.
            if (boldInk < regularInk * 1.15)
                faint << QString("%1 (%2 against %3)").arg(name).arg(boldInk).arg(regularInk);
        }
    }
    // The About window's two bold labels must have been found, which shows that the walk reached
    // that window.
    QVERIFY2(bold.contains("frmAbout.lblVersion") && bold.contains("frmAbout.lblDisclaimer"), qPrintable(bold.join(", ")));
    QVERIFY2(faint.isEmpty(), qPrintable("drawn in the regular weight: " + faint.join(", ")));

    QWidget* about = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "frmAbout")
            about = window;
    QVERIFY(about);
    // The disclaimer must wrap into exactly three lines of text.
    QCOMPARE(linesOf(about->findChild<QLabel*>("lblDisclaimer")), 3);
    // The other top-level windows are closed; the form itself goes with its unique_ptr.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != form.get())
            window->close();
}

TRELVANE_SHELL_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
