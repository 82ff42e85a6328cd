#include "window/EraComboBox.h"

#include "desktop/accessibility/UntoldChanges.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace window {

EraComboBox::EraComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completer would re-select an entry behind the user's back on Enter or focus loss.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &EraComboBox::followTypedText);
    view()->installEventFilter(this);
}

bool EraComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+Up closes the open list as Alt+Down does; Qt's list took it as Up and stayed open,
    // with the focus, so that what was typed next went into the list.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up && (key->modifiers() & Qt::AltModifier)) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void EraComboBox::setSelectedIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

void EraComboBox::followTypedText(const QString &text)
{
    const int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match == currentIndex())
        return;
    QLineEdit *edit = lineEdit();
    const int cursor = edit->cursorPosition();
    // The text ends as the user typed it: the screen reader, told of the typing, is not told
    // of the text emptied and given back ("平成", BackSpace: 成 deleted, 平 deleted, 平 typed).
    const desktop::TextEventsHeld held(edit);
    setCurrentIndex(match);
    // Setting the text or the cursor commits an open composition, so neither is touched
    // when it is already as it should be: the user may be composing over the era's text.
    if (match < 0 && edit->text() != text) {
        // Selecting nothing empties the text field; give the user's text back.
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    if (edit->cursorPosition() != cursor)
        edit->setCursorPosition(cursor);
}

} // namespace window
