#pragma once

#include <QObject>

#include <initializer_list>

class QAbstractButton;

namespace window {

// A button answers its access key by drawing itself pressed and clicking 100 ms later; a
// mouse click on another button within that time would run first (Alt+U, then at once >>,
// would step away before registering). The buttons given here click at once instead. An
// ambiguous access key still only moves the focus, as before; a clear one moves none.
class ImmediateAccessKeys : public QObject {
    Q_OBJECT
public:
    ImmediateAccessKeys(QObject *parent, std::initializer_list<QAbstractButton *> buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace window
