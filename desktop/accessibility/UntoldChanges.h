#pragma once

class QLineEdit;

namespace desktop {

// Qt's text box undoes and redoes (Ctrl+Z, Ctrl+Shift+Z, its menu) with no accessibility
// event: the screen reader kept the old text and read nothing. Once watched, a change of
// the box's text that no event told is told as the text replaced, from the first character
// that differs to the last.
void watchForUntoldChanges(QLineEdit *edit);

// Called for every event that tells of a change of the box's text, passed on or not.
void noteChangeTold(QLineEdit *edit);

// Drops the text and caret events of `edit` while it lives: a change that the box undoes
// itself before the user hears it (the era box empties its text and gives it back).
class TextEventsHeld {
public:
    explicit TextEventsHeld(QLineEdit *edit);
    ~TextEventsHeld();
    TextEventsHeld(const TextEventsHeld &) = delete;
    TextEventsHeld &operator=(const TextEventsHeld &) = delete;

    static bool isHeld(const QLineEdit *edit);

private:
    QLineEdit *m_edit;
};

} // namespace desktop
