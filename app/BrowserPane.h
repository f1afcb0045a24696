#pragma once

#include <QString>
#include <QWidget>

class QWebEngineView;

namespace app {

// Call before the QApplication exists. QtWebEngine ends the whole process
// when it runs as root with its sandbox on, so as root the sandbox is
// switched off, with one line on standard error to say so.
void prepareBrowserEngine();

// The main window's web pane: a thin layer over the browser engine that only
// tells it where to go. The address goes to the engine exactly as given,
// with no trimming and no scheme added; the engine decides what to make of it.
//
// The engine is the slowest part of the program's start, so the pane starts
// it only once its window has been drawn on the screen: the user sees the
// window while the engine comes up. Until then the pane is blank white and
// keeps the addresses it is sent, handing them over in order.
class BrowserPane final : public QWidget {
    Q_OBJECT
public:
    BrowserPane(QWidget* parent, const QString& name, const QRect& geometry);

    // Starts a navigation and returns at once; the page arrives through the
    // event loop, so the engine's own start never holds back the window.
    void navigate(const QString& address);
    QString lastAddress() const { return m_lastAddress; }
    // Null until the engine has started, and once the program is ending.
    QWebEngineView* view() const { return m_view; }
    // Where the pane's tab stop is: the engine's own widget once the first
    // page has brought it, the pane (handing the focus to the view) before.
    QWidget* focusTarget() const;

signals:
    void navigationStarted(const QString& address);
    // The engine's view exists; the addresses sent before go to it next.
    void engineStarted();
    // The engine has put a widget of its own in the view to take the focus;
    // it joins the window's tab order at its end until the window puts it in
    // the pane's place.
    void focusTargetAdded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startEngine();
    // Hands one address to the engine on the next turn of the event loop.
    void deliver(const QString& address);

    QWebEngineView* m_view = nullptr;
    QString m_lastAddress;
    QStringList m_waiting;
    bool m_startRequested = false;
    bool m_ending = false;
};

} // namespace app
