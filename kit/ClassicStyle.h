#pragma once

#include <QProxyStyle>

namespace kit {

// The toolkit's "Windows" style, the classic look, with the arrows that the
// main window's menu bar and calendar ask for when they are made drawn here.
// The style would read them from its picture files, and reading a picture
// file of no stated format loads every image plugin of the system to ask
// each whether it reads it.
class ClassicStyle final : public QProxyStyle {
    Q_OBJECT
public:
    ClassicStyle();
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

} // namespace kit
