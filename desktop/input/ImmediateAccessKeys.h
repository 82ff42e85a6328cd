#pragma once

#include <QList>
#include <QObject>

class QAbstractButton;

namespace desktop {

// A button answers its access key by drawing itself pressed and clicking 100 ms later; a
// mouse click or another access key within that time would run first (Alt+U, then at once
// >>, would step away before registering; Alt+C, then at once Alt+U, would register the box
// unchecked). The buttons given here click at once instead. The focus moves as before: to a
// check box or option button, not to a push button; an ambiguous access key only moves it.
class ImmediateAccessKeys : public QObject {
    Q_OBJECT
public:
    ImmediateAccessKeys(QObject *parent, const QList<QAbstractButton *> &buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace desktop
