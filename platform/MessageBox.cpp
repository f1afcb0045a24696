#include "MessageBox.h"

#include "platform/AppInfo.h"
#include "Services.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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
// window menu and close buttons, so the title is never cut short. The title
// bar's font is the window manager's; a bold face a fifth larger than the
// box's own stands for it.
void keepTitleWhole(QMessageBox& box, const QString& title)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int titleBarButtons = 3 * 28;
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) + titleBarButtons + 32;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

Answer QtMessageBox::show(const MessageRequest& request)
{
    const auto buttons = request.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                           : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(toQtIcon(request.icon), request.title, request.text, buttons,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    keepTitleWhole(box, request.title);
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
