#pragma once

#include <QObject>

namespace desktop {

// An access key acts in its turn among the keys typed before it. Qt tries a key against
// the access keys as soon as the window system reports it, before the key is delivered,
// while its AT-SPI bridge holds each delivered key until the screen reader answers: "Yamada"
// then Alt+U registered "Yam", and Alt+B sent the rest of the name into the era box. Here
// that first try is refused, and the access key is tried when its key reaches the focused
// widget, after every key before it, as Qt does for a key that comes back from the bridge.
// Installed on the application, so that it holds for every window, message boxes included.
class AccessKeysInTurn : public QObject {
    Q_OBJECT
public:
    explicit AccessKeysInTurn(QObject *parent);
    ~AccessKeysInTurn() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace desktop
