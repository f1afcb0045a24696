#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "DrawMode.h"

namespace kit {

enum class ControlKind { Label, PictureBox, Button, GraphicButton, Frame, Image, Line, TextBox, ScrollBar };
enum class BorderStyle { Default, None, Single };

// A font as a design names it: face, point size, weight.
struct FontSpec {
    QString face;
    double points = 8.25;
    bool bold = false;
};

// A control's name as a design writes it: a literal, or one made in code
// ("Command" and a number).
struct Name {
    Name(const char* literal) : text(QString::fromLatin1(literal)) {}
    Name(QString name) : text(std::move(name)) {}
    QString text;
};

// One row of a window's layout table, in the design's own units: twips for
// the place (the two ends for a line), RGB colours, fonts by face. The
// setters read like the table's columns and can be chained.
class Row final {
public:
    Row(ControlKind kind, Name name, int left, int top, int width, int height);

    // The frame or picture box the control lies in; the client area when unset.
    Row& in(Name container);
    Row& caption(const QString& text);
    Row& fore(const QColor& color);
    Row& back(const QColor& color);
    Row& font(const char* face, double points, bool bold = false);
    Row& border(BorderStyle style);
    // An artwork asset by name, drawn as the kind draws its picture.
    Row& picture(const char* asset);
    Row& wrap();
    Row& alignRight();
    // A label that sizes itself to its text.
    Row& autoSize();
    Row& multiLine();
    Row& hidden();
    Row& noTabStop();
    // The control's place in the tab order; a row without one takes its row
    // position as its place.
    Row& tab(int index);
    Row& lineWidth(int pixels);
    Row& drawMode(DrawMode mode);
    // What a screen reader calls the control, where its caption does not say.
    Row& describedAs(const QString& accessibleName);
    // What a screen reader adds to the name: what the control is for, where
    // controls of the same name stand side by side.
    Row& explainedAs(const QString& accessibleDescription);

    ControlKind kind;
    QString name;
    QString container;
    int left, top, width, height;
    QString text;
    std::optional<QColor> foreColor, backColor;
    std::optional<FontSpec> fontSpec;
    BorderStyle borderStyle = BorderStyle::Default;
    QString asset;
    bool wordWrap = false;
    bool rightAligned = false;
    bool sizedToText = false;
    bool multiLineText = false;
    bool visible = true;
    bool tabStop = true;
    std::optional<int> tabIndex;
    int penWidth = 1;
    DrawMode mode = DrawMode::CopyPen;
    QString spokenName;
    QString spokenDescription;
};

inline Row label(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::Label, std::move(name), left, top, width, height);
}
inline Row pictureBox(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::PictureBox, std::move(name), left, top, width, height);
}
inline Row button(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::Button, std::move(name), left, top, width, height);
}
// A button that shows a picture on its face: the graphical style.
inline Row graphicButton(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::GraphicButton, std::move(name), left, top, width, height);
}
inline Row frame(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::Frame, std::move(name), left, top, width, height);
}
// An image control takes its picture's size; width and height are the design's.
inline Row image(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::Image, std::move(name), left, top, width, height);
}
// A line from (x1, y1) to (x2, y2).
inline Row line(Name name, int x1, int y1, int x2, int y2)
{
    return Row(ControlKind::Line, std::move(name), x1, y1, x2, y2);
}
inline Row textBox(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::TextBox, std::move(name), left, top, width, height);
}
inline Row scrollBar(Name name, int left, int top, int width, int height)
{
    return Row(ControlKind::ScrollBar, std::move(name), left, top, width, height);
}

using Design = QList<Row>;
// Where the kit finds the pictures that rows name.
using PictureSource = std::function<QPixmap(const QString& asset)>;

// The controls of a window built from its design, by objectName.
class Controls final {
public:
    QWidget* operator[](const QString& name) const;
    template <typename T> T* get(const QString& name) const { return qobject_cast<T*>((*this)[name]); }
    QStringList names() const { return m_order; }

    // Runs the handler on each click of the named button, under the error
    // guard: an error stops it and is reported, never thrown further.
    void onClick(const QString& name, std::function<void()> handler) const;

private:
    friend Controls build(QWidget*, const Design&, const PictureSource&);
    QHash<QString, QWidget*> m_controls;
    QStringList m_order;
};

// Creates the design's controls on the client area, each in its container,
// in row order, and chains the tab order of those that take focus. A
// picture that several rows name is fetched once.
Controls build(QWidget* client, const Design& design, const PictureSource& pictures = {});

} // namespace kit
