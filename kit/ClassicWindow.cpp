/*
 * Builds classic top-level windows. A vertical layout with no margins holds one fixed-size client
 * area and, once one is asked for, a menu bar above it, and the fixed size constraint makes the
 * window exactly that size. The title-bar flags come from the buttons the design names.
 */
#include "ClassicWindow.h"

#include "Accessibility.h"
#include "Units.h"

#include "platform/ScreenCentring.h"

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
    // With no picture nothing is painted, so the colour set by setBackgroundColor, if any, shows
    // through.
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

ClassicWindow::ClassicWindow(const QString& name, QSize clientArea, TitleButtons buttons)
    : m_centring(new platform::ScreenCentring(*this)), m_client(new ClientArea(this, clientArea))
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

    // CustomizeWindowHint turns off the default title-bar buttons, so only those named in buttons
    // are added.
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
        // Kept inside the window rather than handed to a platform menu bar, so the layout places
        // it above the client area.
        m_menuBar->setNativeMenuBar(false);
        layout()->setMenuBar(m_menuBar);
    }
    return m_menuBar;
}

void ClassicWindow::makeCaptionless()
{
    // Replaces every flag the constructor set, the title-bar buttons included.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}

void ClassicWindow::setBackgroundColor(const QColor& color)
{
    setColour(m_client, QPalette::Window, color);
    m_client->setAutoFillBackground(true);
}

} // namespace kit
