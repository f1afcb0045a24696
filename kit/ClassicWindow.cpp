#include "ClassicWindow.h"

#include "Accessibility.h"
#include "Units.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace kit {

ClientArea::ClientArea(QWidget* window, QSize size) : QWidget(window)
{
    setObjectName(QStringLiteral("client"));
    setFixedSize(size);
}

void ClientArea::setBackgroundPicture(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void ClientArea::paintEvent(QPaintEvent*)
{
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

ClassicWindow::ClassicWindow(const QString& name, QSize clientArea, TitleButtons buttons)
    : m_client(new ClientArea(this, clientArea))
{
    installAccessibility();
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(defaultFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_client);

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint;
    if (buttons & TitleButton::Minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (buttons & TitleButton::Maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    if (buttons & TitleButton::Close)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
}

QMenuBar* ClassicWindow::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        layout()->setMenuBar(m_menuBar);
    }
    return m_menuBar;
}

void ClassicWindow::makeCaptionless()
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}

void ClassicWindow::setBackgroundColor(const QColor& color)
{
    setColour(m_client, QPalette::Window, color);
    m_client->setAutoFillBackground(true);
}

QPoint centredFramePosition(QSize client, const QMargins& frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QRect outer(QPoint(), client.grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    return outer.topLeft();
}

void ClassicWindow::centre()
{
    // A window's position is its frame's; the frame's size is known once the
    // window manager has framed the window.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_centredAt = centredFramePosition(size(), frame);
    m_centredWithFrame = !frame.isNull();
    move(m_centredAt);
}

void ClassicWindow::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        centre();
    }
    QWidget::showEvent(event);
}

bool ClassicWindow::event(QEvent* event)
{
    // The first time the frame is known, the window is centred again with it,
    // unless the user has moved it meanwhile.
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Expose) && m_placed && !m_centredWithFrame &&
        windowHandle() && !windowHandle()->frameMargins().isNull() && pos() == m_centredAt)
        centre();
    return handled;
}

} // namespace kit
