/*
 * Builds the control's strip of nine buttons from one table and drives the open device through it.
 * setCommand and the button clicks both reach open, close and press, and each of these, like every
 * modeChanged, ends in refreshButtons, which enables buttons from enabledCommands. The control
 * keeps the keyboard focus itself; moveCurrent and showCurrent choose which button draws the focus
 * frame and is announced to screen readers. A device that reports failure is closed on a later
 * turn of the event loop.
 */
#include "MultimediaControl.h"

#include "MediaGlyphs.h"
#include "MultimediaControlAccessible.h"

#include "platform/AppError.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace media {

using media::MediaCommand;
using media::MediaKind;
using media::MediaMode;

namespace {

// One button: its object name (also the word setCommand accepts), the device command it sends, the
// characters drawGlyph draws, and its tooltip and accessible name.
struct ButtonSpec {
    const char* name;
    MediaCommand command;
    const char* glyph; // as the classic control drew it
    const char* function;
};

// Order matters: m_buttons is built in this order, and refreshButtons pairs m_buttons[i] with
// buttonSpecs[i].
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

} // namespace

// Prev and Next are on in every mode, and the mode adds its own set. For example, a paused video
// that can record gets Prev, Next, Play, Pause, Back, Step and Record, while a playing one gets
// Prev, Next, Pause, Stop, Back and Step.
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
    // Recording returns at once, so Back, Step and Record are never offered while a take runs,
    // whatever the kind.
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
        // The static initialiser runs this once per process, however many controls are made.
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
        // Disabled until open brings a device; from then on refreshButtons decides.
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


MediaButton::MediaButton(QWidget* parent, const QString& glyph) : QToolButton(parent), m_glyph(glyph) {}

void MediaButton::setFocusShown(bool shown)
{
    // An unchanged state returns early, so showCurrent, which sets every button each time, sends
    // no repeated focus events to screen readers.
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
        // The dark copy is drawn second, over the light one a pixel down and to the right.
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
    // On entry the current button moves to an enabled one if it can, so Space has something to
    // press.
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
    // Tries each button in turn in the step's direction, wrapping round, with the current one
    // last, and takes the first enabled one; with none enabled, m_current stays and only the
    // frames are redrawn.
    for (int tried = 1; tried <= count; ++tried) {
        // Adding count before the second modulo keeps negative values in range: from 0 with step
        // -1 and nine buttons, ((0 - 1) % 9 + 9) % 9 = 8, the last button.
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
    // If open throws, m_device stays empty from the close above and the buttons are already all
    // disabled, which is what setCommand promises for a failed Open.
    m_device = MediaDevices::installed().open(m_fileName);
    if (VideoFrames* frames = m_device->videoFrames()) {
        m_videoWindow = std::make_unique<VideoWindow>(*frames);
        // Made before playback, so that showing it costs nothing then.
        m_videoWindow->winId();
    }
    connect(m_device.get(), &media::MediaDevice::modeChanged, this, [this] { refreshButtons(); });
    // A device that fails is closed once its own handler has returned.
    media::MediaDevice* opened = m_device.get();
    // The failed handler only queues the close, so the device is never destroyed inside its own
    // signal. The pointer check skips the close when another file has been opened in between.
    connect(opened, &media::MediaDevice::failed, this, [this, opened] {
        QMetaObject::invokeMethod(this, [this, opened] {
            if (m_device.get() == opened)
                close();
        }, Qt::QueuedConnection);
    });
    refreshButtons();
}

void MultimediaControl::close()
{
    // The window is reset before the device because it was made over a reference to the device's
    // frames.
    m_videoWindow.reset();
    m_device.reset();
    refreshButtons();
}

void MultimediaControl::press(MediaCommand command)
{
    // Commands pass the same enabledCommands test that enables the buttons, so a command for a
    // disabled button, or any command with no device, throws before reaching the device.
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
    // Keeps the keyboard's current button on an enabled one: if the refresh disabled it, the next
    // enabled button to the right takes over.
    if (!m_buttons[m_current]->isEnabled())
        moveCurrent(1);
}

} // namespace media
