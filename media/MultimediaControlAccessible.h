#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace media {

// What a screen reader meets of the multimedia control: a tool bar of nine
// buttons, whose focused child is the control's current button. Installed
// as a factory of Qt's accessibility.
QAccessibleInterface* mediaControlAccessible(const QString& className, QObject* object);

} // namespace media
