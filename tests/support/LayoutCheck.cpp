/*
 * Checks a built window against its design table and reports its Tab order. layoutDifferences
 * walks the table's rows, finds each control by objectName, and compares its place, container,
 * caption, colours and font, collecting one readable line for each mismatch instead of stopping at
 * the first. The helpers here choose which text stands for a control's caption and which palette
 * role holds its colours. tabOrder walks the focus chain rather than the child list, so its order
 * is the one Tab follows.
 */
#include "LayoutCheck.h"

#include "kit/Frame.h"
#include "kit/LineControl.h"
#include "kit/PictureBox.h"
#include "kit/Units.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The first cast that matches wins; a control of none of these kinds has an empty caption.
QString captionOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* frame = qobject_cast<const kit::Frame*>(control))
        return frame->caption();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText();
    return {};
}

// Edit controls draw their text and background with the Text and Base roles; other controls use
// WindowText and Window, or Button for buttons.
bool isEditable(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control);
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QStringList layoutDifferences(const QWidget* window, const kit::Design& expected)
{
    QStringList differences;
    auto differ = [&](const kit::Row& row, const QString& what, const QString& seen, const QString& wanted) {
        differences << QStringLiteral("%1: %2 is %3, the table says %4").arg(row.name, what, seen, wanted);
    };
    for (const kit::Row& row : expected) {
        const auto* control = window->findChild<QWidget*>(row.name);
        // A missing control is reported once and its other checks are skipped.
        if (!control) {
            differences << row.name + QStringLiteral(": missing");
            continue;
        }
        if (row.kind == kit::ControlKind::Line) {
            const auto* line = qobject_cast<const kit::LineControl*>(control);
            // For a line row the four numbers are two end points, not a place and a size: from
            // left,top to width,height, each converted by px.
            const QLine wanted(kit::px(row.left), kit::px(row.top), kit::px(row.width), kit::px(row.height));
            if (!line || line->line() != wanted)
                differ(row, QStringLiteral("the line"), line ? QStringLiteral("other") : QStringLiteral("no line"),
                       QStringLiteral("%1,%2-%3,%4").arg(wanted.x1()).arg(wanted.y1()).arg(wanted.x2()).arg(wanted.y2()));
        } else {
            const QRect wanted = kit::twipsRect(row.left, row.top, row.width, row.height);
            // Controls sized to their text, and images, choose their own size, so only their
            // top-left corner is compared.
            const bool sizesItself = row.sizedToText || row.kind == kit::ControlKind::Image;
            if (sizesItself ? control->pos() != wanted.topLeft() : control->geometry() != wanted)
                differ(row, QStringLiteral("the place"), describe(control->geometry()), describe(wanted));
        }
        // A picture box holds its controls in its inside.
        const QWidget* container = control->parentWidget();
        // A control placed in a picture box has the box's child area as its parent; one more step
        // up names the box itself, as the table does.
        if (container && qobject_cast<const kit::PictureBox*>(container->parentWidget()) &&
            container == static_cast<kit::PictureBox*>(container->parentWidget())->childArea())
            container = container->parentWidget();
        const QString parent = container ? container->objectName() : QString();
        // An empty container in the table means the window's client area, whose objectName must be
        // "client".
        const QString wantedParent = row.container.isEmpty() ? QStringLiteral("client") : row.container;
        if (parent != wantedParent)
            differ(row, QStringLiteral("the container"), parent, wantedParent);
        // A null text leaves the caption unchecked, while an empty but non-null text still demands
        // an empty caption.
        if (!row.text.isNull() && captionOf(control) != row.text)
            differ(row, QStringLiteral("the caption"), captionOf(control), row.text);
        const auto* box = qobject_cast<const kit::PictureBox*>(control);
        if (row.foreColor) {
            const QColor seen = control->palette().color(isEditable(control) ? QPalette::Text : QPalette::WindowText);
            if (seen != *row.foreColor)
                differ(row, QStringLiteral("the fore colour"), seen.name(), row.foreColor->name());
        }
        if (row.backColor) {
            // A picture box answers with its own back colour rather than its palette.
            const QColor seen = box ? box->backColor()
                                    : control->palette().color(isEditable(control) ? QPalette::Base
                                                               : qobject_cast<const QAbstractButton*>(control)
                                                                   ? QPalette::Button
                                                                   : QPalette::Window);
            if (seen != *row.backColor)
                differ(row, QStringLiteral("the back colour"), seen.name(), row.backColor->name());
        }
        if (row.fontSpec) {
            const QFont wanted = kit::classicFont(row.fontSpec->face, row.fontSpec->points, row.fontSpec->bold);
            const QFont seen = control->font();
            // Point sizes are doubles, so they are compared fuzzily rather than exactly.
            if (seen.family() != wanted.family() || !qFuzzyCompare(seen.pointSizeF(), wanted.pointSizeF()) ||
                seen.bold() != wanted.bold())
                differ(row, QStringLiteral("the font"),
                       QStringLiteral("%1 %2%3").arg(seen.family()).arg(seen.pointSizeF()).arg(seen.bold() ? " bold" : ""),
                       QStringLiteral("%1 %2%3").arg(wanted.family()).arg(wanted.pointSizeF()).arg(wanted.bold() ? " bold" : ""));
        }
    }
    return differences;
}

QStringList tabOrder(QWidget* window)
{
    QStringList order;
    // The chain leads back to the window, which ends the walk; hidden controls, unnamed ones and
    // those without Tab focus are skipped.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden() && !w->objectName().isEmpty())
            order << w->objectName();
    return order;
}
