#include "Accessibility.h"

#include "ClassicWindow.h"
#include "Frame.h"
#include "PictureBox.h"

#include <QAccessibleWidget>

namespace kit {

namespace {

class PictureBoxAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QAccessible::Role role() const override
    {
        return box()->isProgressBar() ? QAccessible::ProgressBar : QAccessible::Graphic;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && box()->isProgressBar())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && box()->isProgressBar())
            return QString::number(box()->progressValue()) + QLatin1Char('%');
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return box()->progressValue(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 2; }

private:
    PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
};

class FrameAccessible final : public QAccessibleWidget {
public:
    explicit FrameAccessible(Frame* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}
    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? static_cast<Frame*>(widget())->caption() : own;
    }
};

// Qt asks with each class name of the object's, from its own up to QObject;
// the object itself is touched only once its class is known, as other
// libraries' objects (the web engine's) pass through here too.
QAccessibleInterface* classicControl(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    if (className == QLatin1String("kit::PictureBox"))
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    if (className == QLatin1String("kit::Frame"))
        return new FrameAccessible(static_cast<Frame*>(object));
    // Every window of the program is a ClassicWindow or derives from one.
    if (className == QLatin1String("kit::ClassicWindow"))
        return new QAccessibleWidget(static_cast<ClassicWindow*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(classicControl);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kit
