#pragma once

#include <QList>
#include <QObject>

class QAbstractButton;

namespace desktop {

// Return and keypad Enter press the focused push button, as Space does, the way buttons
// behave on Windows and GTK desktops. Qt's QPushButton takes them only as a default or
// auto-default button, and either would make Enter in a text box press a button too.
class EnterPressesButton : public QObject {
    Q_OBJECT
public:
    EnterPressesButton(QObject *parent, const QList<QAbstractButton *> &buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace desktop
