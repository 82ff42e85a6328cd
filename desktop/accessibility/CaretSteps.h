#pragma once

class QLineEdit;
class QWidget;

namespace desktop {

// Right and Left, by a character, and with Ctrl by a word (with Shift, selecting), move the
// caret of `edit` by the pieces a screen reader is told of, so that what is read at the
// caret is what the caret passes over. Qt steps by its own: it jumps over a run of kanji
// (山田太郎, 0 to 4) where the words read are 山田 and 太郎, and stops inside a flag that
// follows an emoji (👧🇯🇵). `keysFrom` is the widget that gets the keys: the box itself, or
// the drop-down whose text field it is.
void stepByReadPieces(QWidget *keysFrom, QLineEdit *edit);

} // namespace desktop
