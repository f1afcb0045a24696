#include "MultimediaControl.h"

#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace media {

using platform::MediaCommand;
using platform::MediaKind;
using platform::MediaMode;

namespace {

struct ButtonSpec {
    const char* name;
    MediaCommand command;
    const char* glyph; // as the classic control drew it
    const char* function;
};

const ButtonSpec buttonSpecs[] = {
    {"Prev", MediaCommand::Prev, "|\u25C0\u25C0", "Previous"},
    {"Next", MediaCommand::Next, "\u25B6\u25B6|", "Next"},
    {"Play", MediaCommand::Play, "\u25B6", "Play"},
    {"Pause", MediaCommand::Pause, "||", "Pause"},
    {"Back", MediaCommand::Back, "\u25C0||", "Back"},
    {"Step", MediaCommand::Step, "||\u25B6", "Step"},
    {"Stop", MediaCommand::Stop, "\u25A0", "Stop"},
    {"Record", MediaCommand::Record, "\u25CF", "Record"},
    {"Eject", MediaCommand::Eject, "\u23CF", "Eject"},
};

QAccessibleInterface* mediaControlAccessible(const QString& className, QObject* object);

} // namespace

QSet<MediaCommand> enabledCommands(MediaKind kind, MediaMode mode, bool recordable)
{
    const bool video = kind == MediaKind::Video;
    QSet<MediaCommand> enabled{MediaCommand::Prev, MediaCommand::Next};
    switch (mode) {
    case MediaMode::Stopped:
        enabled << MediaCommand::Play;
        break;
    case MediaMode::Playing:
        enabled << MediaCommand::Pause << MediaCommand::Stop;
        break;
    case MediaMode::Paused:
        enabled << MediaCommand::Play << MediaCommand::Pause;
        break;
    case MediaMode::Recording:
        return enabled << MediaCommand::Pause << MediaCommand::Stop;
    }
    if (video)
        enabled << MediaCommand::Back << MediaCommand::Step;
    if (recordable && mode != MediaMode::Playing)
        enabled << MediaCommand::Record;
    return enabled;
}

MultimediaControl::MultimediaControl(QWidget* parent, const QString& name, const QRect& geometry)
    : QWidget(parent)
{
    // Before anything tells screen readers of the control or its buttons,
    // which makes their accessible interfaces.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(mediaControlAccessible);
        return true;
    }();
    Q_UNUSED(accessibilityInstalled);
    setObjectName(name);
    setGeometry(geometry);
    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    for (const ButtonSpec& entry : buttonSpecs) {
        auto* button = new MediaButton(this, QString::fromUtf8(entry.glyph));
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QString::fromLatin1(entry.name) + QStringLiteral("Button"));
        button->setToolTip(QString::fromLatin1(entry.function));
        button->setAccessibleName(QString::fromLatin1(entry.function));
        button->setEnabled(false);
        button->setFixedHeight(geometry.height());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        strip->addWidget(button);
        m_buttons.append(button);
        const MediaCommand command = entry.command;
        // The control reports no error of its own: a command that fails ends quietly.
        connect(button, &QToolButton::clicked, this, [this, command] { platform::runTrapped([&] { press(command); }); });
    }
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Multimedia Control"));
    // The device's working files go at the program's end, however it ends.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { close(); });
}

MultimediaControl::~MultimediaControl() = default;

namespace {

// The glyph's shapes, in pixels: each is nine high at most and stands on
// the glyph's middle line.
constexpr int glyphHeight = 9;

int shapeWidth(QChar shape)
{
    switch (shape.unicode()) {
    case u'|':
        return 2;
    case u'\u25C0':
    case u'\u25B6':
        return 5;
    case u'\u23CF':
        return 9;
    default: // the square and the dot
        return 8;
    }
}

// Triangles pointing the same way touch, as in a rewind sign; bars stand
// apart, as in the pause sign.
int gapBetween(QChar left, QChar right)
{
    const auto triangle = [](QChar c) { return c == u'\u25C0' || c == u'\u25B6'; };
    if (triangle(left) && left == right)
        return 0;
    return left == u'|' && right == u'|' ? 3 : 1;
}

// One shape in one colour, row by row, with its top-left corner at x, top.
void fillShape(QPainter& painter, QChar shape, int x, int top, const QColor& colour)
{
    const auto row = [&](int left, int y, int width) { painter.fillRect(left, y, width, 1, colour); };
    switch (shape.unicode()) {
    case u'|':
        painter.fillRect(x, top, 2, glyphHeight, colour);
        break;
    case u'\u25B6':
        for (int r = 0; r < glyphHeight; ++r)
            row(x, top + r, 5 - qAbs(r - 4));
        break;
    case u'\u25C0':
        for (int r = 0; r < glyphHeight; ++r)
            row(x + qAbs(r - 4), top + r, 5 - qAbs(r - 4));
        break;
    case u'\u25A0':
        painter.fillRect(x, top + 1, 8, 8, colour);
        break;
    case u'\u25CF': {
        const int widths[] = {4, 6, 8, 8, 8, 8, 6, 4};
        for (int r = 0; r < 8; ++r)
            row(x + (8 - widths[r]) / 2, top + 1 + r, widths[r]);
        break;
    }
    case u'\u23CF':
        for (int r = 0; r < 5; ++r)
            row(x + 4 - r, top + r, 2 * r + 1);
        painter.fillRect(x, top + 6, 9, 2, colour);
        break;
    default:
        break;
    }
}

void drawGlyph(QPainter& painter, const QString& glyph, QPoint centre, const QColor& colour)
{
    int width = 0;
    for (int i = 0; i < glyph.size(); ++i)
        width += shapeWidth(glyph[i]) + (i > 0 ? gapBetween(glyph[i - 1], glyph[i]) : 0);
    int x = centre.x() - width / 2;
    const int top = centre.y() - glyphHeight / 2;
    for (int i = 0; i < glyph.size(); ++i) {
        if (i > 0)
            x += gapBetween(glyph[i - 1], glyph[i]);
        fillShape(painter, glyph[i], x, top, colour);
        x += shapeWidth(glyph[i]);
    }
}

} // namespace

MediaButton::MediaButton(QWidget* parent, const QString& glyph) : QToolButton(parent), m_glyph(glyph) {}

void MediaButton::setFocusShown(bool shown)
{
    if (shown == m_focusShown)
        return;
    m_focusShown = shown;
    update();
    // The control keeps the keyboard focus; to a screen reader its current
    // button is the focused one.
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent stateChange(this, changed);
    QAccessible::updateAccessibility(&stateChange);
    if (shown) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

namespace {

// A button of the strip for a screen reader: focusable and focused as the
// control's current button, pressed by its press action.
class MediaButtonAccessible final : public QAccessibleWidget {
public:
    explicit MediaButtonAccessible(MediaButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        state.focused = button()->focusShown();
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    MediaButton* button() const { return static_cast<MediaButton*>(widget()); }
};

// The strip for a screen reader: a tool bar whose focused child is its
// current button while it has the focus.
class MultimediaControlAccessible final : public QAccessibleWidget {
public:
    explicit MultimediaControlAccessible(MultimediaControl* control) : QAccessibleWidget(control, QAccessible::ToolBar)
    {
    }

    QAccessibleInterface* focusChild() const override
    {
        auto* control = static_cast<MultimediaControl*>(widget());
        return control->hasFocus() ? QAccessible::queryAccessibleInterface(control->currentButton()) : nullptr;
    }
};

// Qt asks with each class name of the object's; the object is touched only
// once its class is known.
QAccessibleInterface* mediaControlAccessible(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    if (className == QLatin1String("media::MultimediaControl"))
        return new MultimediaControlAccessible(static_cast<MultimediaControl*>(object));
    if (className == QLatin1String("media::MediaButton"))
        return new MediaButtonAccessible(static_cast<MediaButton*>(object));
    return nullptr;
}

} // namespace

void MediaButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QStylePainter painter(this);
    QPoint centre = rect().center();
    if (isDown())
        centre += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    if (isEnabled()) {
        drawGlyph(painter, m_glyph, centre, palette().color(QPalette::ButtonText));
    } else {
        // Etched, as the classic control showed its disabled buttons.
        drawGlyph(painter, m_glyph, centre + QPoint(1, 1), palette().color(QPalette::Light));
        drawGlyph(painter, m_glyph, centre, palette().color(QPalette::Dark));
    }
    if (!m_focusShown)
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void MultimediaControl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCurrent(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCurrent(1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_buttons[m_current]->isEnabled())
            m_buttons[m_current]->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MultimediaControl::focusInEvent(QFocusEvent* event)
{
    if (!m_buttons[m_current]->isEnabled())
        moveCurrent(1);
    showCurrent();
    QWidget::focusInEvent(event);
}

void MultimediaControl::focusOutEvent(QFocusEvent* event)
{
    showCurrent();
    QWidget::focusOutEvent(event);
}

void MultimediaControl::moveCurrent(int step)
{
    const int count = static_cast<int>(m_buttons.size());
    for (int tried = 1; tried <= count; ++tried) {
        const int next = ((m_current + step * tried) % count + count) % count;
        if (m_buttons[next]->isEnabled()) {
            m_current = next;
            break;
        }
    }
    showCurrent();
}

void MultimediaControl::showCurrent()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFocusShown(hasFocus() && i == m_current);
}

QStringList MultimediaControl::buttonNames()
{
    QStringList names;
    for (const ButtonSpec& entry : buttonSpecs)
        names << QString::fromLatin1(entry.name);
    return names;
}

QToolButton* MultimediaControl::button(const QString& name) const
{
    return findChild<QToolButton*>(name + QStringLiteral("Button"));
}

void MultimediaControl::setCommand(const QString& command)
{
    if (command.compare(QLatin1String("Open"), Qt::CaseInsensitive) == 0)
        return open();
    if (command.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
        return close();
    for (const ButtonSpec& entry : buttonSpecs)
        if (command.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return press(entry.command);
    throw platform::AppError(platform::ErrorCode::InvalidCall, command);
}

void MultimediaControl::open()
{
    // The device still open goes first, with its working copy.
    close();
    m_device = platform::Services::instance().mediaDevices().open(m_fileName);
    connect(m_device.get(), &platform::MediaDevice::modeChanged, this, [this] { refreshButtons(); });
    // A device that fails is closed once its own handler has returned.
    platform::MediaDevice* opened = m_device.get();
    connect(opened, &platform::MediaDevice::failed, this, [this, opened] {
        QMetaObject::invokeMethod(this, [this, opened] {
            if (m_device.get() == opened)
                close();
        }, Qt::QueuedConnection);
    });
    refreshButtons();
}

void MultimediaControl::close()
{
    m_device.reset();
    refreshButtons();
}

void MultimediaControl::press(MediaCommand command)
{
    if (!m_device || !enabledCommands(m_device->kind(), m_device->mode(), m_device->canRecord()).contains(command))
        throw platform::AppError(platform::ErrorCode::InvalidCall, objectName());
    m_device->send(command);
    refreshButtons();
}

void MultimediaControl::refreshButtons()
{
    const QSet<MediaCommand> enabled =
        m_device ? enabledCommands(m_device->kind(), m_device->mode(), m_device->canRecord()) : QSet<MediaCommand>();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(enabled.contains(buttonSpecs[i].command));
    if (!m_buttons[m_current]->isEnabled())
        moveCurrent(1);
}

} // namespace media
