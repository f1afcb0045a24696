#include "MessageBox.h"

#include "platform/AppInfo.h"
#include "ScreenCentring.h"
#include "Services.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

namespace platform {

namespace {

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box at least as wide as its title needs in the title bar, beside the
// window menu and the title-bar buttons, so the title is never cut short.
// The title bar's font is the window manager's, not the box's: a bold sans
// face of 10 points is as wide as the common ones or wider.
int widthForTitle(const QString& title)
{
    QFont titleFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    titleFont.setStyleHint(QFont::SansSerif);
    const int windowMenuAndButtons = 4 * 28;
    const int margins = 32;
    return QFontMetrics(titleFont).horizontalAdvance(title) + windowMenuAndButtons + margins;
}

// QMessageBox fixes its own size whenever its layout changes, the last time
// as it is shown; the title's width is applied after each, and the box is
// centred on the screen, frame and all, at the size it then has.
class TitledMessageBox final : public QMessageBox {
public:
    TitledMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent), m_centring(new ScreenCentring(*this))
    {
    }

protected:
    bool event(QEvent* event) override
    {
        const QSize before = size();
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            const int wanted = widthForTitle(windowTitle());
            if (width() < wanted)
                setFixedSize(wanted, height());
            if (event->type() == QEvent::Show || (isVisible() && size() != before))
                m_centring->centreAgain();
        }
        return handled;
    }

private:
    ScreenCentring* m_centring;
};

} // namespace

Answer QtMessageBox::show(const MessageRequest& request)
{
    const auto buttons = request.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                           : QMessageBox::StandardButtons(QMessageBox::Ok);
    TitledMessageBox box(toQtIcon(request.icon), request.title, request.text, buttons,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Ok;
    }
}

Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    const MessageRequest request{text, buttons, icon, title.isEmpty() ? appinfo::title() : title};
    return Services::instance().messageBox().show(request);
}

} // namespace platform
