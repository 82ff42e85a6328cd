#pragma once

#include <QAccessible>

class QComboBox;
class QLabel;
class QWidget;

namespace desktop {

// Puts the program's own accessible interfaces and its filter of accessibility events in
// place; once per program, costing a function pointer each until a screen reader asks.
void installAccessibility();

// Has `widget` read as `role` (a frame, a notification) where Qt reads a plain widget as a
// filler; before anything asks for its interface, which Qt keeps once made.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Has `box` read as the era box: its own name, and its text as its value and its text, which
// Qt's interface reads as its name. Set before anything asks for its interface.
void readAsEraBox(QComboBox *box);

// Gives `widget` the current text of `label` as its accessible description.
void describeBy(QWidget *widget, QLabel *label);
QLabel *describingLabel(const QWidget *widget);

} // namespace desktop
