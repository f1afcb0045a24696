#include "BrowserPane.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdio>
#include <utility>
#include <unistd.h>

namespace app {

namespace {

// Adds a switch to the engine's command line, after any the user gave.
void addEngineSwitch(const QByteArray& engineSwitch)
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray name = engineSwitch.split('=').first();
    for (const QByteArray& given : flags.split(' '))
        if (given.split('=').first() == name)
            return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + engineSwitch);
}

} // namespace

void prepareBrowserEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The program logs nothing: the engine's start-up report, the pages'
    // console and the engine's own error log stay quiet. Whatever the user
    // sets in QT_LOGGING_RULES or the engine's flags still comes first.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "js=false"));
    addEngineSwitch("--log-level=3");
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        // As a switch rather than QTWEBENGINE_DISABLE_SANDBOX, which the
        // engine announces on every start.
        addEngineSwitch("--no-sandbox");
        std::fputs("trelvane: running as root, so the web pane's sandbox is switched off\n", stderr);
    }
}

BrowserPane::BrowserPane(QWidget* parent, const QString& name, const QRect& geometry) : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setAccessibleName(QStringLiteral("Web page"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pane is the tab stop: the engine's own focus widget appears only
    // once its first page has arrived.
    setFocusPolicy(Qt::StrongFocus);
    // On a window system, the engine's view composes through OpenGL, which a
    // window must be made for: a window made without it is destroyed and
    // made anew when the view comes, and flashes. An idle OpenGL widget here
    // from the start makes the window so from its first frame; it never
    // draws or makes a context of its own. Offscreen, nothing is shown and
    // the window is not made for OpenGL.
    const QString windowSystem = QGuiApplication::platformName();
    if (windowSystem == QLatin1String("xcb") || windowSystem.startsWith(QLatin1String("wayland"))) {
        auto* surface = new QOpenGLWidget(this);
        surface->setObjectName(QStringLiteral("EngineSurface"));
        surface->setAttribute(Qt::WA_DontShowOnScreen);
        surface->setGeometry(0, 0, 0, 0);
    }
    // The engine's page must go before its profile, which goes with the
    // application: at the program's end the view goes first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_ending = true;
        setFocusProxy(nullptr);
        delete m_view;
        m_view = nullptr;
    });
}

void BrowserPane::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), Qt::white);
    // This paint reaches the screen as soon as the window's drawing is done;
    // the engine starts on the next turn of the event loop, after it.
    if (!m_startRequested) {
        m_startRequested = true;
        QTimer::singleShot(0, this, &BrowserPane::startEngine);
    }
}

void BrowserPane::startEngine()
{
    if (m_view || m_ending)
        return;
    m_view = new QWebEngineView(this);
    m_view->setAccessibleName(QStringLiteral("Web page"));
    layout()->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->installEventFilter(this);
    m_view->show();
    emit engineStarted();
    for (const QString& address : std::exchange(m_waiting, {}))
        deliver(address);
}

bool BrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    // Once the engine's widget is whole, it is the tab stop and the pane no
    // more: a pane in the chain would hand the focus back to the page.
    if (m_view && watched == m_view && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent*>(event)->child()->isWidgetType())
        QTimer::singleShot(0, this, [this] {
            if (focusTarget() == this)
                return;
            setFocusProxy(nullptr);
            setFocusPolicy(Qt::NoFocus);
            emit focusTargetAdded();
        });
    return QWidget::eventFilter(watched, event);
}

QWidget* BrowserPane::focusTarget() const
{
    QWidget* engine = m_view ? m_view->focusProxy() : nullptr;
    return engine && (engine->focusPolicy() & Qt::TabFocus) ? engine : const_cast<BrowserPane*>(this);
}

void BrowserPane::navigate(const QString& address)
{
    m_lastAddress = address;
    emit navigationStarted(address);
    if (m_view)
        deliver(address);
    else if (!m_ending)
        m_waiting.append(address);
}

void BrowserPane::deliver(const QString& address)
{
    QTimer::singleShot(0, m_view, [view = m_view, address] {
        view->setUrl(QUrl(address, QUrl::TolerantMode));
    });
}

} // namespace app
