#pragma once

#include "kit/Design.h"

#include <QStringList>

class QWidget;

// Compares a built window with its layout table as a test writes it out
// from the design: for each row, that a control of that name exists with
// the row's place in pixels (its top-left only where it sizes itself),
// caption, colours and font. Returns one line for each difference.
QStringList layoutDifferences(const QWidget* window, const kit::Design& expected);

// The objectNames of the window's controls that take focus by Tab, in the
// order of the window's focus chain.
QStringList tabOrder(QWidget* window);
