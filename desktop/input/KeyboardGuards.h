#pragma once

#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace desktop {

class InputMethodGuard;

// Alt+letter and input methods in one window: Alt chords no access key claims type nothing
// in the boxes; an open composition is committed before a command acts; access keys click at
// once; Return and keypad Enter press a focused command. The guards are event filters, and an object's filters run newest first: the guard
// installed last sees an event first. That order is set here only.
// boxes: the controls that take text; commands: the push buttons; choices: the check boxes
// and option buttons. Returns the input-method guard, owned by window.
InputMethodGuard *installKeyboardGuards(QWidget *window, std::initializer_list<QWidget *> boxes,
                                        std::initializer_list<QAbstractButton *> commands,
                                        std::initializer_list<QAbstractButton *> choices);

} // namespace desktop
