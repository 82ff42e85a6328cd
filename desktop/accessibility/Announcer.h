#pragma once

#include <QWidget>

namespace desktop {

// An invisible notification: each announce() is read out by a screen reader at once,
// wherever the focus is. It takes no room, no focus and no clicks.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &message);
};

} // namespace desktop
