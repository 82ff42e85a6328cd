#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class QInputMethodEvent;

namespace desktop {

class AltChordCommit;

// Keeps an input method's composition in the box where it is shown. An open composition is
// committed there before the focus leaves the box, before a command button acts and when Alt
// goes down or a key comes with Alt held (an input method may take Alt+letter while
// composing, so access keys would be lost). ibus sends a composition once more after Qt has committed it, arriving wherever the
// focus has gone meanwhile; that repeat is dropped.
class InputMethodGuard : public QObject {
    Q_OBJECT
public:
    // boxes: every control that takes text from the input method (a list box searches with
    // it, so a repeat there would select another entry); commands: the buttons.
    InputMethodGuard(QObject *parent, const QList<QWidget *> &boxes, const QList<QWidget *> &commands);
    ~InputMethodGuard() override;

    // Whether widget is one of the boxes that take text from the input method.
    bool guards(const QObject *widget) const { return widget && m_boxes.contains(const_cast<QObject *>(widget)); }

    // The box that shows an uncommitted composition, if any.
    QWidget *composingIn() const { return m_composingIn; }

    // Commits the open composition, if any, into its box.
    void commitComposition();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool boxEvent(QWidget *box, QEvent *event);
    bool commandEvent(QEvent *event);
    bool inputMethodEvent(QWidget *box, QInputMethodEvent *event);

    QSet<QObject *> m_boxes;
    QPointer<QWidget> m_composingIn;
    QString m_preedit;
    // The composition last committed, until the input method sends anything else: if the
    // same text comes once more to a box that shows no composition, it is a repeat.
    QString m_mayRepeat;
    // Sees Alt chords before the input method does, where the window system allows it.
    std::unique_ptr<AltChordCommit> m_altChord;
};

} // namespace desktop
