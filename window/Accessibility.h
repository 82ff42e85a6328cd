#pragma once

class QLabel;
class QWidget;

namespace window {

// Puts the program's own accessible interfaces and its filter of accessibility events in
// place; once per program, costing a function pointer each until a screen reader asks.
void installAccessibility();

// Gives `widget` the current text of `label` as its accessible description.
void describeBy(QWidget *widget, QLabel *label);
QLabel *describingLabel(const QWidget *widget);

} // namespace window
