#include "MultimediaControlAccessible.h"

#include "MultimediaControl.h"

#include <QAccessibleWidget>

namespace media {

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

} // namespace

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


} // namespace media
