/*
 * Turns a design, a list of rows built with chainable setters, into live widgets. build walks the
 * rows in order and resolves each row's container among the controls already made. Builder then
 * creates and styles the widget from the row's fields, and build applies the settings every kind
 * shares: font, visibility, spoken name and description, and tab stop. Each control is recorded by
 * name in Controls, and those that take tab focus are sorted by tab index and chained after the
 * client area. Builder fetches pictures through the caller's source and caches them by asset name
 * for the one build.
 */
#include "Design.h"

#include "Frame.h"
#include "GraphicButton.h"
#include "ImageControl.h"
#include "Label.h"
#include "LineControl.h"
#include "PictureBox.h"
#include "platform/ErrorGuard.h"
#include "Units.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace kit {

Row::Row(ControlKind kind, Name name, int left, int top, int width, int height)
    : kind(kind), name(std::move(name.text)), left(left), top(top), width(width), height(height)
{
}

// Each setter stores one column and returns the row itself, so calls chain; a setter called twice
// keeps the last value.
Row& Row::in(Name name)
{
    container = std::move(name.text);
    return *this;
}

Row& Row::caption(const QString& caption)
{
    text = caption;
    return *this;
}

Row& Row::fore(const QColor& color)
{
    foreColor = color;
    return *this;
}

Row& Row::back(const QColor& color)
{
    backColor = color;
    return *this;
}

Row& Row::font(const char* face, double points, bool bold)
{
    fontSpec = FontSpec{QString::fromLatin1(face), points, bold};
    return *this;
}

Row& Row::border(BorderStyle style)
{
    borderStyle = style;
    return *this;
}

Row& Row::picture(const char* name)
{
    asset = QString::fromLatin1(name);
    return *this;
}

Row& Row::wrap()
{
    wordWrap = true;
    return *this;
}

Row& Row::alignRight()
{
    rightAligned = true;
    return *this;
}

Row& Row::autoSize()
{
    sizedToText = true;
    return *this;
}

Row& Row::multiLine()
{
    multiLineText = true;
    return *this;
}

Row& Row::hidden()
{
    visible = false;
    return *this;
}

Row& Row::noTabStop()
{
    tabStop = false;
    return *this;
}

Row& Row::tab(int index)
{
    tabIndex = index;
    return *this;
}

Row& Row::lineWidth(int pixels)
{
    penWidth = pixels;
    return *this;
}

Row& Row::drawMode(DrawMode drawMode)
{
    mode = drawMode;
    return *this;
}

Row& Row::describedAs(const QString& accessibleName)
{
    spokenName = accessibleName;
    return *this;
}

Row& Row::explainedAs(const QString& accessibleDescription)
{
    spokenDescription = accessibleDescription;
    return *this;
}

QWidget* Controls::operator[](const QString& name) const
{
    QWidget* control = m_controls.value(name);
    // A missing name stops debug builds here; otherwise the result is null.
    Q_ASSERT_X(control, "kit::Controls", qPrintable(name));
    return control;
}

void Controls::onClick(const QString& name, std::function<void()> handler) const
{
    auto* clickable = get<QAbstractButton>(name);
    Q_ASSERT_X(clickable, "kit::Controls::onClick", qPrintable(name));
    // The button is the connection's context, so the handler goes when the button is destroyed.
    if (clickable)
        QObject::connect(clickable, &QAbstractButton::clicked, clickable, platform::guarded(std::move(handler)));
}

namespace {

class Builder final {
public:
    Builder(QWidget* client, const PictureSource& pictures) : m_client(client), m_pictures(pictures) {}

    QWidget* create(const Row& row, QWidget* parent)
    {
        // The row's twips become a pixel rectangle; Line and Image rows use only part of it.
        const QRect place = twipsRect(row.left, row.top, row.width, row.height);
        switch (row.kind) {
        case ControlKind::Label:
            return makeLabel(row, parent, place);
        case ControlKind::PictureBox: {
            auto* box = new PictureBox(parent, row.name, place);
            if (row.backColor)
                box->setBackColor(*row.backColor);
            if (row.borderStyle == BorderStyle::None)
                box->setBorder(PictureBox::Border::None);
            if (!row.asset.isEmpty())
                box->setPicture(picture(row.asset).toImage());
            // Focus by tab only, which is enough for build to put the box in the tab chain.
            box->setFocusPolicy(Qt::TabFocus);
            return box;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(row.text, parent);
            button->setObjectName(row.name);
            button->setGeometry(place);
            // Not auto-default, so taking focus does not make the button the one Enter presses.
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::GraphicButton: {
            auto* button = new GraphicButton(parent, row.name, place, row.text, picture(row.asset));
            if (row.backColor)
                setColour(button, QPalette::Button, *row.backColor);
            return button;
        }
        case ControlKind::Frame: {
            auto* frame = new Frame(parent, row.name, place, row.text);
            if (row.backColor)
                frame->setBackColor(*row.backColor);
            if (row.foreColor)
                frame->setForeColor(*row.foreColor);
            if (row.borderStyle == BorderStyle::None)
                frame->setBorderVisible(false);
            return frame;
        }
        case ControlKind::Image:
            // Only the top-left corner is used; the control's size comes from the picture.
            return new ImageControl(parent, row.name, place.topLeft(), picture(row.asset));
        case ControlKind::Line:
            // The four numbers are the line's two ends, each converted on its own rather than read
            // as a left, top, width and height; the colour is black unless the row sets one.
            return new LineControl(parent, row.name, QLine(px(row.left), px(row.top), px(row.width), px(row.height)),
                                   row.foreColor.value_or(Qt::black), row.mode, row.penWidth);
        case ControlKind::TextBox:
            return makeTextBox(row, parent, place);
        case ControlKind::ScrollBar: {
            auto* bar = new QScrollBar(Qt::Vertical, parent);
            bar->setObjectName(row.name);
            bar->setGeometry(place);
            return bar;
        }
        }
        return nullptr;
    }

private:
    QWidget* makeLabel(const Row& row, QWidget* parent, const QRect& place)
    {
        auto* label = new Label(parent, row.name, place, row.text);
        if (row.foreColor)
            label->setForeColor(*row.foreColor);
        if (row.backColor)
            label->setBackColor(*row.backColor);
        // Only Single gives a border; Default and None both leave the label without one.
        label->setSingleBorder(row.borderStyle == BorderStyle::Single);
        label->setWordWrap(row.wordWrap);
        if (row.rightAligned)
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        if (row.fontSpec)
            label->setFont(classicFont(row.fontSpec->face, row.fontSpec->points, row.fontSpec->bold));
        // Sized once its font and alignment are known.
        label->setAutoSizeToText(row.sizedToText);
        return label;
    }

    QWidget* makeTextBox(const Row& row, QWidget* parent, const QRect& place)
    {
        QWidget* box = nullptr;
        if (row.multiLineText) {
            auto* edit = new QPlainTextEdit(row.text, parent);
            // Scroll bars are turned off, and a frame is drawn unless the border is None; a
            // single-line box ignores the border setting.
            edit->setFrameStyle(row.borderStyle == BorderStyle::None ? QFrame::NoFrame : QFrame::StyledPanel);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box = edit;
        } else {
            box = new QLineEdit(row.text, parent);
        }
        box->setObjectName(row.name);
        box->setGeometry(place);
        if (row.foreColor)
            setColour(box, QPalette::Text, *row.foreColor);
        if (row.backColor)
            setColour(box, QPalette::Base, *row.backColor);
        return box;
    }

    QPixmap picture(const QString& asset)
    {
        // An empty asset name or an empty source gives a null pixmap without calling the source.
        if (asset.isEmpty() || !m_pictures)
            return {};
        auto known = m_cache.find(asset);
        // The first request for a name calls the source and keeps whatever it returns, a null
        // pixmap included, so each name is fetched at most once per build.
        if (known == m_cache.end())
            known = m_cache.insert(asset, m_pictures(asset));
        return *known;
    }

    QWidget* m_client;
    // A reference to the caller's source, so the builder must not outlive the build call.
    const PictureSource& m_pictures;
    QHash<QString, QPixmap> m_cache;
};

} // namespace

Controls build(QWidget* client, const Design& design, const PictureSource& pictures)
{
    Controls controls;
    Builder builder(client, pictures);
    struct Focusable {
        int index;
        QWidget* control;
    };
    QList<Focusable> focusable;
    for (int i = 0; i < design.size(); ++i) {
        const Row& row = design[i];
        // A container must come before the rows inside it; an unknown or later name falls back to
        // the client area.
        QWidget* parent = row.container.isEmpty() ? client : controls.m_controls.value(row.container, client);
        // Controls placed in a picture box go on its child area, not on the box itself.
        if (auto* box = qobject_cast<PictureBox*>(parent))
            parent = box->childArea();
        QWidget* control = builder.create(row, parent);
        // Labels set their font in makeLabel, before they size to their text, so they are skipped
        // here.
        if (row.fontSpec && row.kind != ControlKind::Label)
            control->setFont(classicFont(row.fontSpec->face, row.fontSpec->points, row.fontSpec->bold));
        if (!row.visible)
            control->hide();
        if (!row.spokenName.isEmpty())
            control->setAccessibleName(row.spokenName);
        if (!row.spokenDescription.isEmpty())
            control->setAccessibleDescription(row.spokenDescription);
        if (!row.tabStop)
            control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~Qt::TabFocus));
        // A repeated name replaces the earlier control in the lookup but appears twice in names().
        controls.m_controls.insert(row.name, control);
        controls.m_order.append(row.name);
        if (control->focusPolicy() & Qt::TabFocus)
            focusable.append({row.tabIndex.value_or(i), control});
    }
    // The sort is stable, so equal indices keep row order: rows 0, 1 and 2, with row 2 set to
    // tab(0), get places 0, 1, 0 and chain as row 0, row 2, row 1.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const Focusable& a, const Focusable& b) { return a.index < b.index; });
    // The chain starts right after the client area, so that the first tab
    // place is also the first control to take focus when the window opens.
    // Qt chains only widgets that take focus, so the client area does for
    // the moment it anchors the chain.
    const Qt::FocusPolicy clientPolicy = client->focusPolicy();
    client->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = client;
    for (const Focusable& next : focusable) {
        QWidget::setTabOrder(previous, next.control);
        previous = next.control;
    }
    // The client area's own policy comes back once the chain is set, and the order already made
    // stays.
    client->setFocusPolicy(clientPolicy);
    return controls;
}

} // namespace kit
