#pragma once

#include <QObject>

namespace desktop {

// Swallows Alt+letter chords that no access key claimed, so that text boxes and lists
// do not type or search for the letter.
class AltKeyGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void guard(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace desktop
